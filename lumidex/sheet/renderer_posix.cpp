// The renderer started on POSIX: posix_spawn of the full path (no shell, no PATH search of
// its own), standard input from /dev/null, standard output and error through pipes read
// together by poll, and SIGKILL when the time is up.
#include "lumidex/sheet/renderer.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
};

bool OpenPipe(Pipe* pipe) {
    int ends[2];
    // Closed on exec at once: a renderer started by another thread never holds this one's end.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    pipe->read = ends[0];
    pipe->write = ends[1];
    return true;
}

void Close(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

// Reads both pipes until both reach their end or the deadline passes; false at the deadline.
bool Drain(int out, int err, std::string* output, std::string* messages,
           std::chrono::steady_clock::time_point deadline) {
    struct pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* into[2] = {output, messages};
    int open = 2;
    char block[65536];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = read(fds[i].fd, block, sizeof block);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                fds[i].fd = -1; // poll passes over a negative descriptor
                --open;
                continue;
            }
            if (into[i]->size() < (64u << 20)) into[i]->append(block, static_cast<size_t>(got));
        }
    }
    return true;
}

} // namespace

const char* RendererName() {
    return "gs";
}

std::string FindRenderer() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    for (std::string_view rest = path; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty()) continue; // the current folder is never searched
        const std::string candidate = folder + "/" + RendererName();
        struct stat status;
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

RendererRun RunRenderer(const std::string& program, const std::vector<std::string>& args,
                        int seconds) {
    RendererRun run;
    Pipe out;
    Pipe err;
    if (!OpenPipe(&out) || !OpenPipe(&err)) {
        run.failure = std::strerror(errno);
        Close(&out.read), Close(&out.write), Close(&err.read), Close(&err.write);
        return run;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Close(&out.write);
    Close(&err.write);
    if (spawned != 0) {
        run.failure = std::strerror(spawned);
        Close(&out.read), Close(&err.read);
        return run;
    }
    run.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (!Drain(out.read, err.read, &run.output, &run.messages, deadline)) {
        run.timedOut = true;
        kill(pid, SIGKILL);
    }
    Close(&out.read);
    Close(&err.read);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}
