// Scratch files and child processes for the stream tests.
#include "test_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ScratchFolder {
    std::filesystem::path path;
    int next = 0;
    ScratchFolder() {
        char pattern[] = "/tmp/stream-tests-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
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
    ScratchFolder& folder = scratch();
    std::string path = (folder.path / ("file" + std::to_string(folder.next++))).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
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

std::string font_segment(uint8_t type, std::string_view data) {
    std::string segment{'\x80', static_cast<char>(type)};
    auto length = static_cast<uint32_t>(data.size());
    for (int shift = 0; shift < 32; shift += 8)
        segment.push_back(static_cast<char>((length >> shift) & 0xFF));
    segment.append(data);
    return segment;
}

std::string font_end_segment() {
    return std::string{'\x80', '\x03'};
}
