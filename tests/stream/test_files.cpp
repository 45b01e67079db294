// Scratch files and child processes for the stream tests.
#include "test_files.h"

#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <thread>

#include "stream/handle.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/temp_folder.h"

namespace {

TempFolder& scratch() {
    static TempFolder folder("stream-tests");
    return folder;
}

void write_all(int fd, std::string_view bytes, int piece) {
    while (!bytes.empty()) {
        size_t size = bytes.size() < static_cast<size_t>(piece) ? bytes.size() : piece;
        const auto written = write(fd, bytes.data(), static_cast<unsigned>(size));
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

std::string write_temp_file(std::string_view bytes) {
    static int next = 0;
    return scratch().Write("file" + std::to_string(next++), bytes);
}

#ifdef _WIN32
// Windows has no fork: the body runs in this process, with descriptor 0 moved to a pipe that a
// thread fills, and back again after. The shared standard-input handle is rewound first, so that
// the end of the last pipe is forgotten.
int with_stdin(std::string_view bytes, int piece, int (*body)()) {
    scratch();
    int pipe_ends[2];
    if (_pipe(pipe_ends, 4096, _O_BINARY) != 0) return -1;
    const int saved = _dup(0);
    _dup2(pipe_ends[0], 0);
    _close(pipe_ends[0]);
    std::thread writer([&] {
        write_all(pipe_ends[1], bytes, piece);
        _close(pipe_ends[1]);
    });
    handle_rewind(handle_stdin());
    const int result = body();
    _close(0); // a body that stopped early must not leave the writer blocked
    writer.join();
    _dup2(saved, 0);
    _close(saved);
    return result;
}

bool stdin_is_open() {
    return _get_osfhandle(0) != -1;
}
#else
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

bool stdin_is_open() {
    return fcntl(0, F_GETFD) != -1;
}
#endif
