// Fuzz target: dotwell's copy of a file's own lines over arbitrary bytes, from memory and from a
// file, to a string and to a file, checked against a model and against each other: the copy by
// blocks against the chunk-by-chunk copy it replaced, and every way of the line-end conversion
// against the portable one.
#include <fcntl.h>
#include <string>
#ifdef _WIN32
#include <io.h>

#include "windows/temporary_file.h"
#else
#include <sys/mman.h>
#include <unistd.h>
#define O_BINARY 0
#endif
#include <vector>

#include "dotwell/dotwell.h"
#include "fuzz_input.h"

namespace {

// Without -s every byte is there and only line ends change (CR LF and a lone LF come out as
// CR LF, a 0x1A that is the last byte goes); with -s the 0x04 bytes at line starts are missing.
std::string model_rewrite(std::string input, bool strip) {
    if (!input.empty() && input.back() == '\x1A') input.pop_back();
    std::string text; // as read: CR LF is one newline
    for (size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') continue;
        text.push_back(input[i]);
    }
    // With -s, the 0x04 bytes at a line's start go, and the newline after them when nothing
    // else was on the line.
    std::string kept;
    bool line_start = true;
    for (size_t i = 0; i < text.size();) {
        if (strip && line_start && text[i] == '\x04') {
            while (i < text.size() && text[i] == '\x04')
                ++i;
            if (i < text.size() && text[i] == '\n') {
                ++i;
            } else {
                line_start = false;
            }
            continue;
        }
        line_start = text[i] == '\n';
        kept.push_back(text[i++]);
    }
    std::string out;
    for (char c : kept) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

#ifdef _WIN32
// A second file for the output, emptied for each input: a temporary file, as Windows has no
// memory files.
int output_file() {
    static FILE* file = temporary_file::Open();
    const int fd = file != nullptr ? _fileno(file) : -1;
    FUZZ_CHECK(fd >= 0 && _chsize(fd, 0) == 0 && _lseeki64(fd, 0, SEEK_SET) == 0);
    return fd;
}

std::string contents_of(int fd) {
    std::string bytes;
    char block[65536];
    FUZZ_CHECK(_lseeki64(fd, 0, SEEK_SET) == 0);
    for (int n; (n = _read(fd, block, sizeof block)) != 0;) {
        FUZZ_CHECK(n > 0);
        bytes.append(block, static_cast<size_t>(n));
    }
    return bytes;
}
#else
// A second file in memory for the output, emptied for each input.
int output_file() {
    static int fd = memfd_create("fuzz-output", 0);
    FUZZ_CHECK(fd >= 0 && ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0);
    return fd;
}

std::string contents_of(int fd) {
    std::string bytes;
    char block[65536];
    for (off_t at = 0;;) {
        ssize_t n = pread(fd, block, sizeof block, at);
        FUZZ_CHECK(n >= 0);
        if (n == 0) return bytes;
        bytes.append(block, static_cast<size_t>(n));
        at += n;
    }
}
#endif

// Every way of the conversion the processor has gives what the portable one gives.
void check_conversions(const std::string& bytes, bool after_cr) {
    auto in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<unsigned char> want(2 * bytes.size() + dotwell::vector_slack);
    std::vector<unsigned char> got(want.size());
    const size_t n =
        dotwell::add_carriage_returns_portable(in, bytes.size(), after_cr, want.data());
    want.resize(n);
#if defined(__x86_64__)
    if (dotwell::cpu_has_avx2()) {
        got.resize(2 * bytes.size() + dotwell::vector_slack);
        got.resize(dotwell::add_carriage_returns_avx2(in, bytes.size(), after_cr, got.data()));
        FUZZ_CHECK(got == want);
    }
    if (dotwell::cpu_has_avx512_compress()) {
        got.resize(2 * bytes.size() + dotwell::vector_slack);
        got.resize(dotwell::add_carriage_returns_avx512(in, bytes.size(), after_cr, got.data()));
        FUZZ_CHECK(got == want);
    }
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    const uint8_t flags = input.control.byte();
    const bool strip = flags & 1;
    std::string file;
    const std::string& path = padded_memory_file(&input, &file);

    std::string from_memory = dotwell::rewrite_bytes(file, strip);
    FUZZ_CHECK(from_memory == model_rewrite(file, strip));
    FUZZ_CHECK(dotwell::rewrite_bytes(file, strip, dotwell::copy_chunks) == from_memory);
    check_conversions(file, flags & 8);

    // From the file (pads put chunks at its buffer's edges, and a small buffer puts the blocks'
    // edges everywhere), to a string or, as the program writes, to a file; a writer's buffer of
    // 1 to 255 bytes puts its hand-overs at every offset. Either copy, blocks or chunks.
    const bool to_file = flags & 2;
    const dotwell::CopyFunction copy = flags & 4 ? dotwell::copy_chunks : dotwell::copy_blocks;
    const uint8_t capacity = input.control.byte();
    const uint8_t reader_size = input.control.byte();
    int fd = open(path.c_str(), O_RDONLY | O_BINARY);
    FUZZ_CHECK(fd >= 0);
    std::string from_file;
    dotwell::DosTextReader reader = dotwell::reader_over_file(
        fd, reader_size == 0 ? dotwell::reader_buffer_size
                             : dotwell::min_reader_buffer + 8 * size_t{reader_size});
    dotwell::FileSink output{to_file ? output_file() : -1};
    dotwell::DosTextWriter writer =
        dotwell::writer_to(to_file ? dotwell::file_sink(output) : dotwell::string_sink(from_file),
                           capacity == 0 ? dotwell::writer_buffer_size : capacity);
    copy(reader, writer, strip);
    FUZZ_CHECK(dotwell::flush_writer(writer) == 0 && reader.error == 0);
    if (to_file) from_file = contents_of(output.fd);
    FUZZ_CHECK(from_file == from_memory);
    close(fd);
    return 0;
}
