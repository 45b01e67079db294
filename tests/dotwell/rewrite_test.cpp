// The pure parts of the rewrite: the -l conversion, DOS text translation, chunking and the
// dropping of control-D chunks, over memory and over a file with reads of any size.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "dotwell/dotwell.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

using namespace std::string_literals;

struct ScreenCase {
    const char* text;
    int16_t value;
};

TEST(LineScreen, ConvertsModulo65536ReadAsSigned) {
    const ScreenCase cases[] = {
        {"133", 133},   {"500", 500},      {"-5", -5},         {"+7", 7},    {" \t 85", 85},
        {"abc", 0},     {"", 0},           {"12abc", 12},      {"- 5", 0},   {"70000", 4464},
        {"65669", 133}, {"32768", -32768}, {"-32768", -32768}, {"65536", 0}, {"99999999999", -6145},
        {"-65536", 0},  {"0400", 400},     {"--5", 0},
    };
    for (const ScreenCase& c : cases)
        EXPECT_EQ(dotwell::convert_line_screen(c.text), c.value) << "'" << c.text << "'";
    EXPECT_TRUE(dotwell::line_screen_in_range(0));
    EXPECT_TRUE(dotwell::line_screen_in_range(400));
    EXPECT_FALSE(dotwell::line_screen_in_range(401));
    EXPECT_FALSE(dotwell::line_screen_in_range(-1));
}

struct TextCase {
    std::string input;
    bool strip;
    std::string output;
};

const std::string x511(511, 'x');

TEST(DosText, TranslatesLineEndsAndStripsControlDAtLineStarts) {
    const TextCase cases[] = {
        {"", false, ""},
        {"a\nb\n", false, "a\r\nb\r\n"},
        {"a\r\nb", false, "a\r\nb"},
        {"a\rb\n", false, "a\rb\r\n"}, // a lone CR passes
        {"a\r\r\n", false, "a\r\r\n"}, // only the CR before the LF belongs to it
        {"\n\r", false, "\r\n\r"},     // LF CR is a newline and a lone CR
        {"x\x1a", false, "x"},         // the end-of-text mark as last byte
        {"\x1a", false, ""},
        {"\x1a\x1a", false, "\x1a"},
        {"x\x1ay\n\x1a", false, "x\x1ay\r\n"}, // inside, it is data
        {"\x04\nkeep\x04\n\x04 showpage\r\nend", true, "keep\x04\r\n showpage\r\nend"},
        {"\x04%!PS-Adobe-3.0\n", true, "%!PS-Adobe-3.0\r\n"}, // the header line stays
        {"\x04\x04\x04\r\n\n\x04\n", true, "\r\n"},           // only control-D: gone; empty: stays
        {"\x04\rshowpage\r", true, "\rshowpage\r"},           // a lone CR is no line end
        {std::string(600, '\x04') + "a\n", true, "a\r\n"},    // a run longer than a chunk
        {std::string(600, '\x04') + "\n", true, ""},
        {"\x04\nkeep\n", false, "\x04\r\nkeep\r\n"},
        {x511 + "\x04rest\nnext\n", true, x511 + "\x04rest\r\nnext\r\n"}, // inside a line
        {x511 + "\x04rest\n", false, x511 + "\x04rest\r\n"},
        {std::string(510, 'x') + "\r\n\x04\n", true, std::string(510, 'x') + "\r\n"},
        {x511 + "\r\n\x04\n", true, x511 + "\r\n"}, // the CR LF after 511 bytes is a chunk
        {"\x04", true, ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(dotwell::rewrite_bytes(c.input, c.strip), c.output)
            << testing::PrintToString(c.input) << (c.strip ? " with -s" : "");
}

std::vector<size_t> chunk_lengths(dotwell::DosTextReader& reader) {
    std::vector<size_t> lengths;
    unsigned char buffer[dotwell::max_chunk];
    while (size_t n = dotwell::read_chunk(reader, buffer))
        lengths.push_back(n);
    return lengths;
}

TEST(DosText, ChunksAreLinesOfAtMost511Bytes) {
    struct Case {
        std::string input;
        std::vector<size_t> lengths;
    };
    const Case cases[] = {
        {"ab\ncd", {3, 2}},
        {std::string(1023, 'x') + "\n", {511, 511, 2}},
        {std::string(510, 'x') + "\r\n", {511}},
        {x511 + "\r\n", {511, 1}},
        {x511 + "\n", {511, 1}},
        {"\r\n\r\n", {1, 1}},
    };
    for (const Case& c : cases) {
        dotwell::DosTextReader reader = dotwell::reader_over_memory(c.input);
        EXPECT_EQ(chunk_lengths(reader), c.lengths) << c.input.size();
    }
}

// A file of line-end bytes, control-D and end-of-text marks, large enough to cross many buffer
// refills: the file reader must cut exactly the chunks the memory reader cuts.
TEST(DosText, FileReaderMatchesMemoryReaderAcrossRefills) {
    std::mt19937 rng(7);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\x04', '\x1a'};
    for (int round = 0; round < 4; ++round) {
        std::string input;
        size_t size = 200000 + rng() % 70000;
        while (input.size() < size) {
            if (rng() % 50 == 0) input.append(rng() % 1500, 'y'); // long lines
            input.push_back(alphabet[rng() % sizeof alphabet]);
        }
        if (round % 2 == 0) input.push_back('\x1a');
        TempFolder dir{"dotwell"};
        dir.Write("in", input);
        int fd = open(dir.PathOf("in").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        dotwell::DosTextReader from_file = dotwell::reader_over_file(fd);
        dotwell::DosTextReader from_memory = dotwell::reader_over_memory(input);
        EXPECT_EQ(chunk_lengths(from_file), chunk_lengths(from_memory));
        close(fd);

        fd = open(dir.PathOf("in").c_str(), O_RDONLY);
        int out = open(dir.PathOf("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dotwell::DosTextReader reader = dotwell::reader_over_file(fd);
        dotwell::FileSink file{out};
        dotwell::DosTextWriter writer = dotwell::writer_to(dotwell::file_sink(file));
        dotwell::copy_chunks(reader, writer, round >= 2);
        EXPECT_EQ(dotwell::flush_writer(writer), 0);
        close(fd);
        close(out);
        EXPECT_EQ(ReadWholeFile(dir.PathOf("out")), dotwell::rewrite_bytes(input, round >= 2));
    }
}

TEST(DosText, WriterReportsTheFirstFailedWrite) {
    int fds[2];
#ifdef _WIN32
    ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
#else
    ASSERT_EQ(pipe(fds), 0);
    signal(SIGPIPE, SIG_IGN);
#endif
    close(fds[0]); // writes to a pipe without a reader fail with EPIPE
    dotwell::FileSink file{fds[1]};
    dotwell::DosTextWriter writer = dotwell::writer_to(dotwell::file_sink(file));
    dotwell::write_line(writer, "%!PS");
    EXPECT_EQ(dotwell::flush_writer(writer), EPIPE);
    close(fds[1]);
}

} // namespace
