// The copy by blocks against the chunk-by-chunk copy it replaces: the same bytes and the same
// hand-overs to the sink for every mix of line ends, lines around 511 bytes and around the
// buffers' sizes, control-D at chunk starts and elsewhere, and 0x1A at the end and inside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "dotwell/dotwell.h"
#include "support/temp_folder.h"

namespace {

// What a sink was handed: the bytes, and the size of every hand-over.
struct Recorded {
    std::string bytes;
    std::vector<size_t> writes;
    bool operator==(const Recorded&) const = default;
};

int record(void* state, const unsigned char* bytes, size_t length) {
    auto& r = *static_cast<Recorded*>(state);
    r.bytes.append(reinterpret_cast<const char*>(bytes), length);
    r.writes.push_back(length);
    return 0;
}

struct Sizes {
    size_t reader; // 0: over memory
    size_t writer;
};

Recorded copied(const std::string& path, const std::string& input, bool strip, Sizes sizes,
                dotwell::CopyFunction copy) {
    Recorded out;
    int fd = sizes.reader == 0 ? -1 : open(path.c_str(), O_RDONLY);
    dotwell::DosTextReader reader = sizes.reader == 0 ? dotwell::reader_over_memory(input)
                                                      : dotwell::reader_over_file(fd, sizes.reader);
    dotwell::DosTextWriter writer = dotwell::writer_to({record, &out}, sizes.writer);
    copy(reader, writer, strip);
    EXPECT_EQ(dotwell::flush_writer(writer), 0);
    EXPECT_EQ(reader.error, 0);
    if (fd >= 0) close(fd);
    return out;
}

// An input of LINES random lines whose lengths crowd around the chunk size and LIMIT, with
// every line end, control-D at line starts and 511 bytes into a line, and 0x1A here and there.
std::string generated(std::mt19937& rng, int lines, size_t limit) {
    const size_t lengths[] = {0, 1, 2, 509, 510, 511, 512, 513, 1021, 1022, 1023, 1024, 1533};
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n", ""};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        size_t length =
            rng() % 4 == 0 ? limit - 3 + rng() % 7 : lengths[rng() % std::size(lengths)];
        if (rng() % 3 == 0) length = rng() % 100;
        std::string line(length, 'a');
        for (char& c : line)
            c = "abc \t%\x1a\r"[rng() % 8];
        for (size_t at = 0; at < length; at += dotwell::max_chunk)
            if (rng() % 3 == 0) line[at] = '\x04';
        if (length > 0 && rng() % 5 == 0) line[rng() % length] = '\x04';
        text += line;
        text += ends[rng() % std::size(ends)];
    }
    if (rng() % 2 == 0) text.push_back('\x1a');
    return text;
}

TEST(BlockCopy, MatchesTheChunkCopyForEveryMixAndEveryBufferSize) {
    TempFolder dir{"dotwell"};
    std::mt19937 rng(11);
    const Sizes sizes[] = {
        {0, dotwell::writer_buffer_size},
        {0, 1},
        {0, 7},
        {0, 600},
        {dotwell::min_reader_buffer, 5},
        {1500, 511},
        {4096, 1 << 15},
        {dotwell::reader_buffer_size, dotwell::writer_buffer_size},
    };
    for (int round = 0; round < 60; ++round) {
        const Sizes& size = sizes[round % std::size(sizes)];
        const size_t limit = size.reader != 0 ? size.reader : 2048;
        const std::string input = generated(rng, 1 + static_cast<int>(rng() % 40), limit);
        const std::string path = dir.Write("in", input);
        for (bool strip : {false, true}) {
            Recorded want = copied(path, input, strip, {0, size.writer}, dotwell::copy_chunks);
            Recorded got = copied(path, input, strip, size, dotwell::copy_blocks);
            EXPECT_TRUE(got == want) << "round " << round << (strip ? " with -s" : "") << ", input "
                                     << testing::PrintToString(input);
        }
    }
}

// Whole files of ordinary lines as the program meets them, with job ends between the pages.
TEST(BlockCopy, MatchesTheChunkCopyOverLargeFiles) {
    TempFolder dir{"dotwell"};
    std::mt19937 rng(5);
    for (const char* end : {"\n", "\r\n"}) {
        std::string input;
        while (input.size() < 3 * dotwell::reader_buffer_size) {
            if (rng() % 200 == 0) input += "\x04";
            input.append(40 + rng() % 80, 'x');
            input += end;
        }
        const std::string path = dir.Write("in", input);
        const Sizes size{dotwell::reader_buffer_size, dotwell::writer_buffer_size};
        for (bool strip : {false, true})
            EXPECT_TRUE(copied(path, input, strip, size, dotwell::copy_blocks) ==
                        copied(path, input, strip, size, dotwell::copy_chunks));
    }
}

// The line-end conversion, the portable way and with AVX2, at every length and alignment.
TEST(CarriageReturns, EveryWayConvertsAsTheModel) {
    std::mt19937 rng(3);
    std::string text(300, ' ');
    for (char& c : text)
        c = "\r\n\nab"[rng() % 5];
    std::vector<unsigned char> out(2 * text.size() + dotwell::vector_slack);
    for (size_t from = 0; from < 40; ++from) {
        for (size_t length = 0; from + length <= text.size(); ++length) {
            for (bool after_cr : {false, true}) {
                std::string want;
                for (size_t i = from; i < from + length; ++i) {
                    bool cr_before = i > from ? text[i - 1] == '\r' : after_cr;
                    if (text[i] == '\n' && !cr_before) want += '\r';
                    want += text[i];
                }
                auto in = reinterpret_cast<const unsigned char*>(text.data()) + from;
                size_t n = dotwell::add_carriage_returns_portable(in, length, after_cr, out.data());
                ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(n)), want);
#if defined(__x86_64__)
                if (!dotwell::cpu_has_avx2()) continue;
                n = dotwell::add_carriage_returns_avx2(in, length, after_cr, out.data());
                ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(n)), want)
                    << from << " " << length;
#endif
            }
        }
    }
}

} // namespace
