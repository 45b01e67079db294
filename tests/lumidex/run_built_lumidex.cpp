// Running a program as a child process with captured output, within a time limit.
#include "run_built_lumidex.h"

#include <cerrno>
#ifdef _WIN32
#include "support/child_process.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/temp_folder.h"
#include "support/text.h"

#ifdef _WIN32
namespace {

RunResult RunChildProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& folder, int seconds,
                          const std::filesystem::path& input, bool through_pipe) {
    TempFolder capture("capture");
    ChildCommand command;
    command.program = program;
    command.words = {program};
    command.words.insert(command.words.end(), args.begin(), args.end());
    command.folder = folder.string();
    command.input = input.string();
    command.out_path = capture.PathOf("out");
    command.err_path = capture.PathOf("err");
    command.seconds = seconds;
    command.out_through_pipe = through_pipe;
    RunResult result;
    result.status = RunChild(command);
    result.out = ReadWholeFile(command.out_path);
    result.err = ReadWholeFile(command.err_path);
    return result;
}

} // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, int seconds,
                     const std::filesystem::path& input) {
    return RunChildProgram(program, args, folder, seconds, input, false);
}

RunResult RunBuiltLumidexThroughPipe(const std::vector<std::string>& args,
                                     const std::filesystem::path& folder) {
    return RunChildProgram(LUMIDEX_EXE, args, folder, 20, {}, true);
}
#else
namespace {

// chdir, also to a folder whose path is longer than the system takes in one call.
bool ChangeFolder(const std::filesystem::path& folder) {
    if (chdir(folder.c_str()) == 0) return true;
    if (errno != ENAMETOOLONG) return false;
    if (folder.is_absolute() && chdir("/") != 0) return false;
    for (const std::filesystem::path& name : folder.relative_path())
        if (!name.empty() && chdir(name.c_str()) != 0) return false;
    return true;
}

} // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, int seconds,
                     const std::filesystem::path& input) {
    TempFolder capture("capture");
    const std::string out_path = (capture.path / "out").string();
    const std::string err_path = (capture.path / "err").string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = input.empty() ? 0 : open(input.c_str(), O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            dup2(in, 0) < 0 || !ChangeFolder(folder))
            _exit(126);
        alarm(static_cast<unsigned>(seconds)); // survives exec: a hang ends with SIGALRM
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child)
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadWholeFile(out_path);
    result.err = ReadWholeFile(err_path);
    return result;
}
#endif

RunResult RunBuiltLumidex(const std::vector<std::string>& args,
                          const std::filesystem::path& folder) {
    return RunProgram(LUMIDEX_EXE, args, folder);
}
