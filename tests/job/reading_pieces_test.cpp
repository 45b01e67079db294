// Tests of the reading's pieces: out of blocks of a file's bytes, the same pieces as the stream's
// line reader gives one call at a time, across every kind of line end, long lines cut, block
// boundaries, binary data passed over, and the end of a bounded stretch; and whether a piece
// holds a '/'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/reading_pieces.h"
#include "stream/bounded_stream.h"
#include "stream/ps_stream.h"
#include "support/temp_folder.h"

namespace {

using Pieces = std::vector<std::string>;

// Lines of many lengths and every ending, past several blocks, some holding a '/' near their
// end, deterministic.
std::string MixedLines(std::size_t size) {
    const char* endings[] = {"\n", "\r\n", "\n\r", "\r", "\r\r", "\n\n"};
    std::string text = "%!PS\n";
    for (uint32_t state = 7; text.size() < size;) {
        state = state * 1103515245u + 12345u;
        const std::size_t length = (state >> 8) % 700;
        text.append(length, "ab/%x "[state % 6]);
        if (state % 5 == 0) text.push_back('/');
        text += endings[(state >> 20) % 6];
    }
    return text;
}

// The reference: the stream's line reader, one call a piece; pass bytes after the first piece.
Pieces ByLines(Stream* stream, int64_t pass) {
    Pieces pieces;
    char line[readingPieceCapacity];
    for (int16_t n; (n = stream_read(line, 1, readingPieceCapacity, stream)) > 0;) {
        pieces.emplace_back(line, static_cast<std::size_t>(n));
        for (char byte; pass > 0; --pass) {
            const int32_t got = stream->class_id == bounded_class_id
                                    ? bounded_read_bytes(&byte, 1, stream)
                                    : handle_read(&byte, 1, 1, stream->handle);
            if (got <= 0) break;
            pieces.back().push_back(byte);
        }
    }
    return pieces;
}

Pieces ByBlocks(Stream* stream, int64_t pass, const std::string& bytes, int64_t start) {
    ReadingPieces reader;
    StartPieces(&reader, stream);
    Pieces pieces;
    int64_t at = start;
    for (std::string_view piece; !(piece = NextPiece(&reader)).empty();) {
        pieces.emplace_back(piece);
        EXPECT_EQ(reader.slash, piece.find('/') != std::string_view::npos) << pieces.size();
        at += static_cast<int64_t>(piece.size());
        const int64_t held = PassBytes(&reader, pass);
        pieces.back() += bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(held));
        at += held;
        pass = 0;
    }
    return pieces;
}

TEST(ReadingPieces, GiveTheLineReadersPieces) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"endings", "%!\na\r\nb\n\rc\r\rd\n\ne"},
        {"long line", "%!\n" + std::string(600, 'x') + "\r\n"},
        {"a cut just before CR LF", std::string(255, 'x') + "\r\nz\n"},
        {"CR LF at the limit", std::string(254, 'x') + "\r\nz"},
        {"LF CR at the limit", std::string(254, 'x') + "\n\r"},
        {"lines across blocks", MixedLines(200 * 1024)},
    };
    TempFolder folder("pieces");
    for (const auto& c : cases) {
        const std::string path = folder.Write("f.ps", c.bytes);
        for (const int64_t pass : {int64_t{0}, int64_t{3}, int64_t{40000}}) {
            Stream* lines = ps_open_file(path.c_str());
            Stream* blocks = ps_open_file(path.c_str());
            ASSERT_NE(lines, nullptr) << c.name;
            ASSERT_NE(blocks, nullptr) << c.name;
            EXPECT_EQ(ByBlocks(blocks, pass, c.bytes, 0), ByLines(lines, pass))
                << c.name << ", passing " << pass;
            stream_close(lines);
            stream_close(blocks);
        }
    }
}

// A stretch ends its last piece where it ends, even inside a line or between CR and LF.
TEST(ReadingPieces, EndWithABoundedStretch) {
    TempFolder folder("pieces");
    const std::string bytes = MixedLines(80 * 1024);
    const std::string path = folder.Write("f.ps", bytes);
    for (const int64_t start : {0, 1000, 33000})
        for (const int64_t length : {0, 1, 300, 40000, 1 << 30}) {
            Stream* outerLines = ps_open_file(path.c_str());
            Stream* outerBlocks = ps_open_file(path.c_str());
            Stream* lines = bounded_open(outerLines, start, length);
            Stream* blocks = bounded_open(outerBlocks, start, length);
            ASSERT_NE(lines, nullptr);
            ASSERT_NE(blocks, nullptr);
            EXPECT_EQ(ByBlocks(blocks, 0, bytes, start), ByLines(lines, 0))
                << start << " " << length;
            stream_close(lines);
            stream_close(blocks);
            stream_close(outerLines);
            stream_close(outerBlocks);
        }
}

} // namespace
