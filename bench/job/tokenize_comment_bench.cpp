// Micro-benchmarks of the comment tokenizer over typical lines: PostScript code (no comment),
// a short comment, a comment with quoted text, and a line that hits the token limit.
#include <benchmark/benchmark.h>

#include <string>

#include "job/tokenizer.h"

namespace {

// The registered cases share this loop: the same line is tokenized over and over, with its length
// passed alongside the pointer, so only the line's shape differs between them.
void Tokenize(benchmark::State& state, const std::string& line) {
    // The length must fit 16 bits, so a benchmark line has to stay below 32768 bytes.
    const auto length = static_cast<int16_t>(line.size());
    for (auto _ : state) {
        const char* keyword = TokenizeComment(&tokenBuffer, line.data(), length);
        benchmark::DoNotOptimize(keyword);
        // DoNotOptimize keeps only the returned pointer alive; this makes the compiler treat what
        // was written to tokenBuffer as used as well.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

const std::string code = "0.5 setgray 100 200 moveto 300 400 lineto stroke newpath gsave\n";
const std::string pageFonts = "%%PageFonts: Times-Roman Helvetica\r\n";
const std::string title = "%%Title: \"Quarterly report, final version (3)\" (draft)\r\n";
// The keyword is followed by sixteen font names; shortening the list may stop the line from
// reaching the token limit.
const std::string manyArguments =
    "%%DocumentFonts: Times-Roman Times-Bold Times-Italic Helvetica Helvetica-Bold Courier "
    "Courier-Bold Symbol Palatino-Roman Bookman-Light AvantGarde-Book NewCenturySchlbk-Roman "
    "ZapfChancery-MediumItalic ZapfDingbats Optima Garamond\r\n";

void BM_TokenizeCode(benchmark::State& state) {
    Tokenize(state, code);
}
void BM_TokenizePageFonts(benchmark::State& state) {
    Tokenize(state, pageFonts);
}
void BM_TokenizeQuotedTitle(benchmark::State& state) {
    Tokenize(state, title);
}
void BM_TokenizeManyArguments(benchmark::State& state) {
    Tokenize(state, manyArguments);
}

BENCHMARK(BM_TokenizeCode);
BENCHMARK(BM_TokenizePageFonts);
BENCHMARK(BM_TokenizeQuotedTitle);
BENCHMARK(BM_TokenizeManyArguments);

} // namespace
