// Helpers of the dotwell tests: child processes that run the program, and folder listings.
#include "tests/dotwell/test_support.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"
#include "support/text.h"

namespace dotwell_test {

namespace fs = std::filesystem;

const std::string head_bytes =
    "%------------------------------------------------------------------\r\n"
    "% This file was created using DOTWELL.EXE from Quorvane, Inc.\r\n"
    "%------------------------------------------------------------------\r\n";

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Forks; the child enters DIR with its output going to two files, then runs BODY (which must
// not return). The parent collects the status and the output.
RunResult in_child_process(const std::string& dir, const std::string& stdin_path,
                           const std::function<void()>& body) {
    TempFolder capture("dotwell");
    const std::string out_path = capture.PathOf("out"), err_path = capture.PathOf("err");
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(stdin_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(120);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        unsetenv("DOTWELL_PASSWORD");
        body();
        _exit(121);
    }
    RunResult result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadWholeFile(out_path);
    result.err = ReadWholeFile(err_path);
    return result;
}

std::vector<char*> word_pointers(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

RunResult run_command(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::function<void()>& in_child,
                      const std::string& stdin_path) {
    return in_child_process(dir, stdin_path, [&] {
        if (in_child) in_child();
        std::vector<std::string> words = args;
        std::vector<char*> argv = word_pointers(words);
        execv(program.c_str(), argv.data());
        _exit(not_started);
    });
}

RunResult run_dotwell(const std::string& dir, const std::vector<std::string>& options,
                      const std::function<void()>& in_child) {
    std::vector<std::string> args = {"dotwell"};
    args.insert(args.end(), options.begin(), options.end());
    return run_command(DOTWELL_BINARY, args, dir, in_child);
}

RunResult run_main_routine(const std::string& dir, const std::vector<std::string>& options,
                           const dotwell::RunHooks& hooks) {
    return in_child_process(dir, "/dev/null", [&] {
        std::vector<std::string> words = {"dotwell"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv = word_pointers(words);
        dotwell::reset_getopt();
        int status = dotwell::dotwell_main(static_cast<int>(words.size()), argv.data(), hooks);
        _exit(status);
    });
}

bool running_as_root() {
    return geteuid() == 0;
}

void become_user(unsigned uid, unsigned gid) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(122);
}

} // namespace dotwell_test
