// Scratch files and child processes for the stream tests.
#include "test_files.h"

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace {

TempFolder& scratch() {
    static TempFolder folder("stream-tests");
    return folder;
}

void write_all(int fd, std::string_view bytes, int piece) {
    while (!bytes.empty()) {
        size_t size = bytes.size() < static_cast<size_t>(piece) ? bytes.size() : piece;
        ssize_t written = write(fd, bytes.data(), size);
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

std::string write_temp_file(std::string_view bytes) {
    static int next = 0;
    return scratch().Write("file" + std::to_string(next++), bytes);
}

int with_stdin(std::string_view bytes, int piece, int (*body)()) {
    scratch(); // made here, so that files the child writes are removed by this process
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) _exit(100);
        pid_t writer = fork();
        if (writer == 0) {
            close(pipe_ends[0]);
            write_all(pipe_ends[1], bytes, piece);
            _exit(0);
        }
        close(pipe_ends[1]);
        dup2(pipe_ends[0], 0);
        close(pipe_ends[0]);
        int result = body();
        close(0); // a body that stopped early must not leave the writer blocked
        waitpid(writer, nullptr, 0);
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
