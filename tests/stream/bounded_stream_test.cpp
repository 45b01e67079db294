// Tests of the bounded stream: lines and bytes of a stretch of a file, never past its end (not
// even the second byte of a line ending that straddles it), its own tell and length, and the
// outer stream left open.
#include <gtest/gtest.h>

#include <string>

#include "stream/bounded_stream.h"
#include "stream/ps_stream.h"
#include "test_files.h"

namespace {

std::string ReadAllLines(Stream* stream, int16_t capacity) {
    std::string all;
    char line[256];
    for (int16_t n; (n = stream_read(line, 1, capacity, stream)) > 0;)
        all.append(line, static_cast<std::size_t>(n));
    return all;
}

TEST(BoundedStream, ServesItsStretchAndNoMore) {
    const std::string file = "head\r\nline one\nline two\r\nafter\n";
    Stream* outer = ps_open_file(write_temp_file(file).c_str());
    ASSERT_NE(outer, nullptr);
    // Every stretch start and length, every capacity: the bytes are the stretch's exactly.
    for (int64_t start = 0; start <= static_cast<int64_t>(file.size()); ++start)
        for (int64_t length = 0; start + length <= static_cast<int64_t>(file.size()) + 3; ++length)
            for (int16_t capacity : {2, 3, 7, 256}) {
                Stream* inner = bounded_open(outer, start, length);
                ASSERT_NE(inner, nullptr);
                const std::string expected = file.substr(start, length);
                EXPECT_EQ(ReadAllLines(inner, capacity), expected)
                    << start << " " << length << " " << capacity;
                EXPECT_EQ(stream_tell(inner), static_cast<int64_t>(expected.size()));
                EXPECT_EQ(stream_length(inner), static_cast<int64_t>(expected.size()));
                stream_close(inner);
            }
    Stream* inner = bounded_open(outer, 6, 12);
    char bytes[64];
    EXPECT_EQ(bounded_read_bytes(bytes, 5, inner), 5);
    EXPECT_EQ(std::string(bytes, 5), "line ");
    EXPECT_EQ(bounded_read_bytes(bytes, 64, inner), 7);
    EXPECT_EQ(bounded_read_bytes(bytes, 64, inner), 0);
    stream_close(inner);
    EXPECT_EQ(bounded_open(outer, -1, 4), nullptr);
    EXPECT_EQ(stream_close(outer), 0); // the handle was still the outer stream's
}

} // namespace
