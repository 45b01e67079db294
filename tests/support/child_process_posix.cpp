// Child processes on POSIX: fork, the standard streams and the folder set in the child, a time
// limit by alarm (which survives exec), then exec.
#include "support/child_process.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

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

int RunChild(ChildCommand& command) {
    std::vector<char*> argv;
    for (std::string& word : command.words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto or_null = [](const std::string& path) { return path.empty() ? "/dev/null" : path; };
    const std::string input = or_null(command.input);
    const std::string out_path = or_null(command.out_path);
    const std::string err_path = or_null(command.err_path);
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || (!command.folder.empty() && !ChangeFolder(command.folder)))
            _exit(126);
        for (const int fd : {in, out, err})
            if (fd > 2) close(fd);
        alarm(static_cast<unsigned>(command.seconds)); // a hang ends with SIGALRM
        if (command.before_start) command.before_start();
        if (!command.program.empty()) execv(command.program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    pid_t waited = -1;
    while (child > 0 && (waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != child) return 127;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
