// Micro-benchmarks of the line reader over a generated file in the page cache: LF, CR LF and
// CR line ends, short and long lines, against a byte-at-a-time reader for scale.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

#include "stream/stream.h"

namespace {

// A file of about 8 MB whose lines are 40 to 120 bytes (or as long as asked) with one ending.
std::string make_file(const std::string& ending, int shortest, int longest) {
    // Process id plus serial keeps paths apart, both between processes and between the repeated
    // calls within one.
    static int serial = 0;
    std::string path =
        "/tmp/fetch-line-bench-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    // The fixed seed gives the same bytes on each run, so cases with equal arguments read equal
    // files.
    std::mt19937 random(1);
    std::string text;
    while (text.size() < 8 * 1000 * 1000) {
        // Both bounds are included: for 40 and 120 the remainder is taken by 81, giving 0 to 80 on
        // top of 40. The line end is not counted.
        int length = shortest + static_cast<int>(random() % (longest - shortest + 1));
        for (int i = 0; i < length; ++i)
            text.push_back(static_cast<char>('a' + random() % 26));
        text += ending;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

// The byte-at-a-time reader that the buffer scan replaces.
int16_t fetch_line_by_bytes(unsigned char* buffer, int16_t capacity, Handle* handle) {
    int16_t count = 0;
    // One place is held back for the second byte of a line end: with capacity 256, a CR stored at
    // index 254 still leaves index 255 for its LF.
    while (count < capacity - 1) {
        int byte = handle_getc(handle);
        // A last line without an end is returned first; -1 comes only when nothing was read.
        if (byte == -1) return count > 0 ? count : -1;
        buffer[count++] = static_cast<unsigned char>(byte);
        if (byte == '\n' || byte == '\r') {
            int next = handle_getc(handle);
            // CR LF and LF CR each count as one line end. Two equal bytes are two ends, so the
            // second is pushed back for the next call.
            if (next == (byte == '\n' ? '\r' : '\n'))
                buffer[count++] = static_cast<unsigned char>(next);
            else if (next != -1)
                handle_ungetc(next, handle);
            return count;
        }
    }
    // The line was cut before its end; the next call goes on with the rest.
    return count;
}

// The reader returns the number of bytes it stored, and zero or less ends a pass. The file at the
// path is used up: it is deleted after the last pass.
template <typename Reader>
void read_whole_file(benchmark::State& state, const std::string& path, Reader reader) {
    Handle* handle = handle_open(path.c_str());
    unsigned char line[256];
    int64_t bytes = 0, lines = 0;
    for (auto _ : state) {
        // Without this, each pass after the first would start at the end of the file and read
        // nothing.
        handle_rewind(handle);
        for (int16_t n; (n = reader(line, handle)) > 0;) {
            bytes += n;
            lines += 1;
        }
        benchmark::DoNotOptimize(line);
    }
    handle_close(handle);
    unlink(path.c_str());
    state.SetBytesProcessed(bytes);
    // The inverted rate is time per reader call, in seconds: 1,000,000 calls in 0.02 s give 2e-8,
    // that is 20 ns.
    state.counters["ns_per_line"] = benchmark::Counter(
        static_cast<double>(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void fetch_line_file(benchmark::State& state, const std::string& ending, int shortest,
                     int longest) {
    read_whole_file(state, make_file(ending, shortest, longest),
                    [](unsigned char* line, Handle* h) { return fetch_line(line, 1, 256, h); });
}

void BM_FetchLine_LF(benchmark::State& state) {
    fetch_line_file(state, "\n", 40, 120);
}
void BM_FetchLine_CRLF(benchmark::State& state) {
    fetch_line_file(state, "\r\n", 40, 120);
}
void BM_FetchLine_CR(benchmark::State& state) {
    fetch_line_file(state, "\r", 40, 120);
}
void BM_FetchLine_ShortLines(benchmark::State& state) {
    fetch_line_file(state, "\n", 0, 8);
}
// Lines of 600 bytes or more do not fit the 256-byte buffer, so each takes at least three calls,
// and ns_per_line here is the time per piece.
void BM_FetchLine_CutLines(benchmark::State& state) {
    fetch_line_file(state, "\n", 600, 2000);
}
// Uses the same lengths and ending as BM_FetchLine_LF, so the two results compare directly.
void BM_ByteByByte_LF(benchmark::State& state) {
    read_whole_file(state, make_file("\n", 40, 120), [](unsigned char* line, Handle* h) {
        return fetch_line_by_bytes(line, 256, h);
    });
}

} // namespace

BENCHMARK(BM_FetchLine_LF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchLine_CRLF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchLine_CR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchLine_ShortLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchLine_CutLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByteByByte_LF)->Unit(benchmark::kMillisecond);
