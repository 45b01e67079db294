// Running a program as a child process with captured output, and temporary fixture folders.
#include "run_built_lumidex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

const std::string banner = "\nAmbrel PostScript Directory Utility Version 1.00.4\n"
                           "Ambrel Prepress Software - tools for the imagesetter room\n";

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    result.out = ReadAll(out_path);
    result.err = ReadAll(err_path);
    return result;
}

RunResult RunBuiltLumidex(const std::vector<std::string>& args,
                          const std::filesystem::path& folder) {
    return RunProgram(LUMIDEX_EXE, args, folder);
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

TempFolder::TempFolder(const std::string& label) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("lumidex-" + label + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = std::filesystem::canonical(pattern);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
}
