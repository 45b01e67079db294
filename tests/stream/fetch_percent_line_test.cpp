// The bulk line reader against successive fetch_line calls on a second handle of the same file:
// the same lines that begin with '%', the same byte counts between them and the same position
// after them, over line ends of every kind, lines cut into pieces, the handle's buffer edges and
// the mapped windows of a large file, block reads in between, and a file that is truncated or
// grows while it is read.
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "stream/file_window.h"
#include "stream/ps_stream.h"
#include "stream/stream.h"
#include "test_files.h"

namespace {

constexpr int64_t BUFFER = 64 * 1024;        // the handle's buffer
constexpr int64_t WINDOW = file_window_span; // the mapped windows, at multiples of their size

// A line that begins with '%' and the bytes passed over before it; the last entry of a file has
// no line and counts the bytes after the file's last such line.
struct PercentLine {
    int64_t skipped;
    std::string line;
    bool operator==(const PercentLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PercentLine& line) {
    return out << "{" << line.skipped << ", " << testing::PrintToString(line.line) << "}";
}

// The next line that begins with '%', as successive fetch_line calls find it.
PercentLine next_by_lines(Handle* handle, int16_t capacity) {
    std::string line(static_cast<size_t>(capacity), '\0');
    PercentLine found{0, ""};
    for (int16_t n; (n = fetch_line(line.data(), 1, capacity, handle)) > 0; found.skipped += n) {
        if (line[0] == '%') {
            found.line.assign(line, 0, static_cast<size_t>(n));
            return found;
        }
    }
    return found;
}

PercentLine next_in_bulk(Handle* handle, int16_t capacity) {
    std::string line(static_cast<size_t>(capacity), '\0');
    PercentLine found{0, ""};
    const int16_t n = fetch_percent_line(line.data(), capacity, handle, &found.skipped);
    if (n > 0) found.line.assign(line, 0, static_cast<size_t>(n));
    return found;
}

std::vector<PercentLine> all_percent_lines(const std::string& path, int16_t capacity, bool bulk) {
    Handle* handle = handle_open(path.c_str());
    std::vector<PercentLine> lines;
    for (;;) {
        lines.push_back(bulk ? next_in_bulk(handle, capacity) : next_by_lines(handle, capacity));
        if (lines.back().line.empty()) break;
    }
    EXPECT_TRUE(handle_eof(handle));
    handle_close(handle);
    return lines;
}

void expect_same_lines(const std::string& bytes, int16_t capacity, const std::string& what) {
    const std::string path = write_temp_file(bytes);
    EXPECT_EQ(all_percent_lines(path, capacity, true), all_percent_lines(path, capacity, false))
        << what << ", capacity " << capacity;
}

TEST(FetchPercentLine, FindsWhatLineByLineReadingFinds) {
    const std::string x253(253, 'x'), x254(254, 'x'), x255(255, 'x'), x510(510, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<PercentLine> lines; // at capacity 256
    } cases[] = {
        {"every ending",
         "%a\r\nb\n%c\n\r%d\r\r%e\n\n%f",
         {{0, "%a\r\n"}, {2, "%c\n\r"}, {0, "%d\r"}, {1, "%e\n"}, {1, "%f"}, {0, ""}}},
        {"a '%' inside a line begins nothing", "ab%c\n%d %e\n", {{5, "%d %e\n"}, {0, ""}}},
        {"a piece that begins with %%", x255 + "%%Title: t\n", {{255, "%%Title: t\n"}, {0, ""}}},
        {"the third piece of a long line", x510 + "%%\n", {{510, "%%\n"}, {0, ""}}},
        {"%% inside the first piece", x253 + "%%\n", {{256, ""}}},
        {"a cut between two '%'", x254 + "%%\n", {{255, "%\n"}, {0, ""}}},
        {"a comment cut into pieces", "%%" + x510 + "\n", {{0, "%%" + x253}, {258, ""}}},
        {"CR LF after a full piece", x255 + "\r\n%x", {{257, "%x"}, {0, ""}}},
        {"the ending's partner as the 256th byte",
         "%" + x253 + "\r\n%y\n",
         {{0, "%" + x253 + "\r\n"}, {0, "%y\n"}, {0, ""}}},
        {"no line at all", "", {{0, ""}}},
        {"zero bytes are data",
         std::string("\0%\n%\0\n", 6),
         {{3, std::string("%\0\n", 3)}, {0, ""}}},
    };
    for (const auto& c : cases) {
        const std::string path = write_temp_file(c.bytes);
        EXPECT_EQ(all_percent_lines(path, 256, true), c.lines) << c.name;
        EXPECT_EQ(all_percent_lines(path, 256, false), c.lines) << c.name;
        for (int16_t capacity : {2, 3, 4, 17, 255, 257})
            expect_same_lines(c.bytes, capacity, c.name);
    }
}

// Bytes of random lines: text, '%' often, every line ending, and now and then a line long enough
// to be cut.
std::string random_lines(std::mt19937& random, size_t size) {
    const char alphabet[] = {'%', '%', '\r', '\n', 'a', ' ', '\0'};
    std::string bytes;
    while (bytes.size() < size) {
        const size_t length = random() % 50 == 0 ? 200 + random() % 600 : random() % 90;
        for (size_t i = 0; i < length && bytes.size() < size; ++i)
            bytes += random() % 9 == 0 ? alphabet[random() % std::size(alphabet)] : 'w';
        bytes += random() % 4 == 0 ? "\r\n" : "\n";
    }
    bytes.resize(size);
    return bytes;
}

TEST(FetchPercentLine, GeneratedLinesAcrossTheBufferEdge) {
    std::mt19937 random(2024);
    for (int round = 0; round < 40; ++round) {
        const size_t size = round < 10 ? random() % 2000 : BUFFER - 400 + random() % 800;
        const std::string bytes = random_lines(random, size);
        for (int16_t capacity : {2, 5, 256})
            expect_same_lines(bytes, capacity, "round " + std::to_string(round));
    }
}

// A file of several windows, with lines that begin with '%' placed on and around every window
// edge, and long lines that run across one.
std::string large_file(uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes = random_lines(random, static_cast<size_t>(3 * WINDOW + 5000));
    const std::string shapes[] = {"%%Edge\r\n", "\n%%", "%\r", std::string(600, 'L') + "%%Cut\n"};
    for (int64_t edge = WINDOW; edge < 3 * WINDOW; edge += WINDOW) {
        for (int64_t shift = -300; shift <= 300; shift += 1 + static_cast<int64_t>(random() % 40)) {
            const std::string& shape = shapes[random() % std::size(shapes)];
            bytes.replace(static_cast<size_t>(edge + shift), shape.size(), shape);
        }
    }
    return bytes;
}

TEST(FetchPercentLine, LargeFilesReadThroughWindows) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const std::string bytes = large_file(seed);
        for (int16_t capacity : {256, 5000}) // 5000: pieces longer than the windows' overlap
            expect_same_lines(bytes, capacity, "seed " + std::to_string(seed));
    }
    // The last window holds the file's end: a last line with its ending, or without, or cut.
    for (const std::string tail : {"\n%%EOF\r\n", "\n%%EOF\n\r", "\n%%EOF", "\r%", "\n%\r"})
        expect_same_lines(large_file(4) + tail, 256, "ending in " + testing::PrintToString(tail));
}

// Bulk reads, block reads (a binary section skipped) and byte reads in one random order on one
// handle, and the same with fetch_line on another.
TEST(FetchPercentLine, BlockAndByteReadsInBetween) {
    for (uint32_t seed : {7u, 8u}) {
        const std::string path = write_temp_file(large_file(seed));
        Handle* bulk = handle_open(path.c_str());
        Handle* lines = handle_open(path.c_str());
        std::mt19937 random(seed);
        std::string a(70000, '\0'), b(70000, '\0');
        for (int step = 0; !handle_eof(bulk); ++step) {
            const unsigned choice = random() % 10;
            if (choice == 0) {
                const auto size = static_cast<int32_t>(random() % 70000);
                ASSERT_EQ(handle_read(a.data(), 1, size, bulk),
                          handle_read(b.data(), 1, size, lines));
                ASSERT_EQ(a, b);
            } else if (choice == 1) {
                ASSERT_EQ(handle_getc(bulk), handle_getc(lines)) << "step " << step;
            } else {
                ASSERT_EQ(next_in_bulk(bulk, 256), next_by_lines(lines, 256)) << "step " << step;
            }
            ASSERT_EQ(handle_tell(bulk), handle_tell(lines)) << "step " << step;
        }
        EXPECT_TRUE(handle_eof(lines));
        handle_close(bulk);
        handle_close(lines);
    }
}

// A file of comment lines of 1000 bytes each: line k begins at offset 1000 k.
std::string numbered_comments(int64_t size) {
    std::string bytes;
    for (int64_t k = 0; static_cast<int64_t>(bytes.size()) < size; ++k) {
        std::string line = "%%Line " + std::to_string(k) + " ";
        line.resize(999, '.');
        bytes += line + "\n";
    }
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}

// Reads a file in bulk, changing its length once the reader is well inside its second window.
// Returns the offset where reading ended; *last_line is the offset of the last line found.
int64_t read_while_changed(const std::string& path, int64_t new_length, int64_t* last_line) {
    Handle* handle = handle_open(path.c_str());
    int64_t offset = 0;
    bool changed = false;
    for (;;) {
        PercentLine found = next_in_bulk(handle, 256);
        offset += found.skipped;
        if (found.line.empty()) break;
        *last_line = offset;
        offset += static_cast<int64_t>(found.line.size());
        if (!changed && offset > WINDOW + WINDOW / 4) {
            std::error_code error;
            std::filesystem::resize_file(path, static_cast<uintmax_t>(new_length), error);
            EXPECT_FALSE(error) << error.message();
            changed = true;
        }
    }
    EXPECT_EQ(handle_tell(handle), offset);
    handle_close(handle);
    return offset;
}

// A file cut short while it is mapped: the read of a page the file no longer holds ends the file
// there, as a short read, instead of ending the program. The page that holds the new end shows
// zeros past it, as a mapping does, so only a cut at a page boundary ends exactly there.
TEST(FetchPercentLine, FileTruncatedWhileItIsRead) {
#ifdef _WIN32
    const int64_t page = 4096; // no mapping: a plain read, which meets the cut exactly
#else
    const int64_t page = sysconf(_SC_PAGESIZE);
#endif
    const int64_t cuts[] = {WINDOW + WINDOW / 2 - (WINDOW / 2) % page, // in the current window
                            2 * WINDOW + 5 * page,                     // in the next one
                            WINDOW + WINDOW / 2 + 333};                // inside a page
    for (int64_t cut : cuts) {
        const std::string path = write_temp_file(numbered_comments(3 * WINDOW));
        int64_t last_line = -1;
        const int64_t end = read_while_changed(path, cut, &last_line);
        if (cut % page == 0) {
            EXPECT_EQ(end, cut);
            EXPECT_EQ(last_line, (cut - 1) / 1000 * 1000) << "the last line before the cut";
        } else {
            EXPECT_GE(end, cut);
            EXPECT_LE(end, cut - cut % page + page);
        }
    }
}

TEST(FetchPercentLine, FileThatGrowsIsReadToItsLengthAtOpen) {
    const int64_t length = 2 * WINDOW + 12345;
    const std::string path = write_temp_file(numbered_comments(length));
    int64_t last_line = -1;
    EXPECT_EQ(read_while_changed(path, length + 3 * WINDOW, &last_line), length);
    EXPECT_EQ(last_line, (length - 1) / 1000 * 1000);
}

TEST(FetchPercentLine, CapacityOfOneOrLessReadsNothing) {
    Handle* handle = handle_open(write_temp_file("%abc\n").c_str());
    char line[4];
    int64_t skipped = -1;
    EXPECT_EQ(fetch_percent_line(line, 1, handle, &skipped), 0);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(handle_tell(handle), 0);
    handle_close(handle);
    EXPECT_EQ(fetch_percent_line(line, 4, nullptr, &skipped), -1);
}

// The PostScript stream: every line that ps_read delivers and that begins with '%', the header
// line pushed back from standard input included, and the kind an exit-server job finds.
std::vector<PercentLine> ps_percent_lines(Stream* stream, bool bulk) {
    std::vector<PercentLine> lines;
    std::string line(256, '\0');
    for (PercentLine found{0, ""};; found = {0, ""}) {
        int16_t n;
        if (bulk) {
            n = ps_read_percent_line(line.data(), 256, stream, &found.skipped);
        } else {
            while ((n = stream_read(line.data(), 1, 256, stream)) > 0 && line[0] != '%')
                found.skipped += n;
        }
        if (n > 0) found.line.assign(line, 0, static_cast<size_t>(n));
        lines.push_back(found);
        if (n <= 0) return lines;
    }
}

TEST(PsReadPercentLine, MatchesStreamReadAndNotesTheFont) {
    const std::string documents[] = {
        "%!PS-Adobe-3.0 ExitServer\r\n%%Title: x\r\nserverdict begin\r\n%%BeginFont: F\r\n%%EOF",
        "%!\n" + std::string(300, 'b') + "%%Title: cut\n",
        "\x04%!PS-Adobe-2.0\n%%EOF\n", // a header that is no comment
    };
    for (const std::string& bytes : documents) {
        const std::string path = write_temp_file(bytes);
        Stream* bulk = ps_open(path.c_str());
        Stream* lines = ps_open(path.c_str());
        EXPECT_EQ(ps_percent_lines(bulk, true), ps_percent_lines(lines, false)) << bytes;
        EXPECT_EQ(ps_kind(bulk), ps_kind(lines));
        stream_close(bulk);
        stream_close(lines);
    }
    // A stream of another class is read with stream_read: a plain stream's is a block read.
    Stream* plain = stream_open(write_temp_file("ab\n%c\n").c_str(), "rb");
    EXPECT_EQ(ps_percent_lines(plain, true), (std::vector<PercentLine>{{6, ""}}));
    stream_close(plain);
}

std::vector<PercentLine> expected_from_stdin;

TEST(PsReadPercentLine, StandardInputServesItsHeaderLineFirst) {
    const std::string inputs[] = {"%!PS-Adobe-3.0\n%%Title: piped\nx\n%%EOF\n",
                                  "\x04%!PS-Adobe-2.0\r\nbody\r\n%%Trailer\r\n"};
    for (const std::string& bytes : inputs) {
        Stream* file = ps_open(write_temp_file(bytes).c_str());
        expected_from_stdin = ps_percent_lines(file, false);
        stream_close(file);
        EXPECT_EQ(with_stdin(bytes, 5,
                             [] {
                                 Stream* stream = ps_open("stdin");
                                 const bool same =
                                     ps_percent_lines(stream, true) == expected_from_stdin;
                                 stream_close(stream);
                                 return same ? 0 : 1;
                             }),
                  0);
    }
}

} // namespace
