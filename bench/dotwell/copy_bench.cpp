// Throughput of the copy step alone, over memory: PostScript lines of 40 to 120 bytes with LF
// or CR LF ends, copied with and without dropping control-D chunks, by blocks as the program
// copies and by chunks as the reference does.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "dotwell/dotwell.h"

namespace {

std::string document(bool crlf) {
    std::mt19937 rng(1);
    std::string text;
    while (text.size() < 8 * 1000 * 1000) {
        size_t length = 40 + rng() % 81;
        if (rng() % 500 == 0) text.push_back('\x04');
        for (size_t i = 0; i < length; ++i)
            text.push_back(static_cast<char>('a' + rng() % 26));
        text += crlf ? "\r\n" : "\n";
    }
    return text;
}

void copy(benchmark::State& state) {
    const std::string input = document(state.range(0) != 0);
    const bool strip = state.range(1) != 0;
    const dotwell::CopyFunction copy =
        state.range(2) != 0 ? dotwell::copy_blocks : dotwell::copy_chunks;
    for (auto _ : state) {
        std::string out = dotwell::rewrite_bytes(input, strip, copy);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

BENCHMARK(copy)->ArgNames({"crlf", "strip", "blocks"})->ArgsProduct({{0, 1}, {0, 1}, {0, 1}});

} // namespace
