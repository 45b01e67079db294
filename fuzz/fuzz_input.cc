// Memory file and control-byte helpers for the fuzz targets.
#include "fuzz_input.h"

#include "stream/window_span.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

SplitInput split_input(const uint8_t* data, size_t size) {
    size_t control = size ? (data[0] & 63u) : 0;
    if (control > size - (size ? 1 : 0)) control = size ? size - 1 : 0;
    const uint8_t* rest = size ? data + 1 : data;
    return {ControlBytes{rest, control}, rest + control, size ? size - 1 - control : 0};
}

#ifdef _WIN32
// Windows has no memory files: a file in the temporary folder, rewritten for each input.
const std::string& memory_file(const uint8_t* data, size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("pstools-fuzz-input-" + std::to_string(_getpid())))
                                        .string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        fuzz_fail("writing the input file");
    return path;
}
#else
namespace {

int memory_fd() {
    static int fd = -1;
    if (fd < 0) {
        fd = memfd_create("fuzz-input", 0);
        if (fd < 0) fuzz_fail("memfd_create");
    }
    return fd;
}

void write_all(int fd, const char* data, size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = pwrite(fd, data, size, offset);
        if (n <= 0) fuzz_fail("pwrite to the memory file");
        data += n, size -= static_cast<size_t>(n), offset += n;
    }
}

} // namespace

const std::string& memory_file(const uint8_t* data, size_t size) {
    static std::string path;
    int fd = memory_fd();
    if (ftruncate(fd, 0) != 0) fuzz_fail("ftruncate of the memory file");
    write_all(fd, reinterpret_cast<const char*>(data), size, 0);
    if (path.empty()) path = "/proc/self/fd/" + std::to_string(fd);
    return path;
}
#endif

const std::string& memory_file_padded(const uint8_t* data, size_t size, size_t pad,
                                      std::string* contents) {
    contents->clear();
    contents->reserve(pad + size);
    // A window's worth of the content repeated would make every scan of it slow: beyond 128 KiB
    // the content once (its header decides the kind), plain lines, and the content repeated
    // over the last 64 KiB only.
    constexpr size_t repeated = 64 * 1024;
    if (pad > 2 * repeated) {
        contents->append(reinterpret_cast<const char*>(data), std::min(size, repeated));
        while (contents->size() < pad - repeated)
            contents->append("\n0 0 moveto 1 1 lineto stroke");
    }
    while (contents->size() < pad) {
        if (size == 0) {
            contents->append(pad - contents->size(), 'x');
            break;
        }
        contents->append(reinterpret_cast<const char*>(data),
                         std::min(size, pad - contents->size()));
    }
    contents->append(reinterpret_cast<const char*>(data), size);
    return memory_file(reinterpret_cast<const uint8_t*>(contents->data()), contents->size());
}

const std::string& padded_memory_file(SplitInput* input, std::string* contents,
                                      size_t (*pad_of)(uint8_t which, uint8_t back)) {
    // In this order with every compiler: the order of a call's arguments is unspecified.
    const uint8_t which = input->control.byte();
    const uint8_t back = input->control.byte();
    const size_t pad = pad_of(which, back);
    return memory_file_padded(input->file, input->file_size, pad, contents);
}

size_t edge_pad(uint8_t which, uint8_t back) {
    // No pad most of the time; otherwise just below a power of two from 256 to 128 KiB.
    static constexpr std::array<size_t, 8> edges = {0, 256, 512, 4096, 8192, 16384, 65536, 131072};
    size_t edge = edges[which % 16 < 8 ? 0 : which % 8];
    size_t step = back % 16;
    return edge > step ? edge - step : 0;
}

void fuzz_fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

size_t window_edge_pad(uint8_t which, uint8_t back) {
    // One input in eight: just below the edge of the first mapped window, or well inside the
    // window that holds the file's end. The others as edge_pad has them.
    static constexpr std::array<size_t, 2> windows = {file_window_span, file_window_span * 3 / 2};
    if (which % 64 < 56) return edge_pad(which, back);
    return windows[which % 2] - back % 16;
}
