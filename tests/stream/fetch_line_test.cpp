// The line reader against a byte-at-a-time reference that reads with getc and pushes back with
// ungetc, over generated inputs whose line ends fall on every side of the buffer's edge.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "stream/stream.h"
#include "test_files.h"

namespace {

constexpr int32_t BUFFER = 64 * 1024; // the handle's buffer size

// The line-reading rules written out byte by byte, as the straightforward implementation.
int16_t reference_fetch_line(unsigned char* buffer, int16_t capacity, Handle* handle) {
    // The loop stops at capacity - 1 bytes, which keeps the last slot free for the second byte of
    // an ending pair. With capacity 256, 254 letters and CR LF fill all 256 bytes, while 255
    // letters end the loop before the CR is looked at.
    int16_t count = 0;
    while (count < capacity - 1) {
        int byte = handle_getc(handle);
        // Input that ends inside a line gives the bytes gathered so far; -1 is left for a call
        // that gathered none.
        if (byte == -1 || handle_eof(handle)) return count > 0 ? count : -1;
        buffer[count++] = static_cast<unsigned char>(byte);
        if (byte == '\n' || byte == '\r') {
            int partner = byte == '\n' ? '\r' : '\n';
            int next = handle_getc(handle);
            if (next == partner) {
                buffer[count++] = static_cast<unsigned char>(next);
                return count;
            }
            // The byte after a single ending belongs to the next line, so it goes back; -1 marks
            // the end of input and is no byte to push back.
            if (next != -1) handle_ungetc(next, handle);
            return count;
        }
    }
    // Reached by a line cut at capacity - 1 bytes, and at once with 0 when capacity is 1 or less.
    return count;
}

std::vector<std::string> all_lines(const std::string& path, int16_t capacity) {
    Handle* handle = handle_open(path.c_str());
    std::vector<std::string> lines;
    std::string line(capacity > 0 ? capacity : 1, '\0');
    // Both 0 and -1 end the loop. Each line is built from its length n, not up to a terminator, so
    // zero bytes in the data survive.
    for (int16_t n; (n = fetch_line(line.data(), 1, capacity, handle)) > 0;)
        lines.emplace_back(line, 0, n);
    handle_close(handle);
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    int16_t capacity;
    // One entry for each positive result, in call order, so a line cut by the capacity takes
    // several entries.
    std::vector<std::string> lines;
};

TEST(FetchLine, EndingAndCapacityRules) {
    const std::string s254(254, 'a'), s255(255, 'b');
    const std::vector<LineCase> cases = {
        {"CR LF is one ending", "abc\r\ndef", 256, {"abc\r\n", "def"}},
        {"LF CR is one ending", "abc\n\rdef", 256, {"abc\n\r", "def"}},
        {"LF LF is two", "abc\n\ndef", 256, {"abc\n", "\n", "def"}},
        {"CR CR is two", "abc\r\rdef", 256, {"abc\r", "\r", "def"}},
        {"CR LF CR LF", "\r\n\r\n", 256, {"\r\n", "\r\n"}},
        {"a lone CR", "\r", 256, {"\r"}},
        {"empty file", "", 256, {}},
        {"254 bytes and CR LF fill 256", s254 + "\r\n", 256, {s254 + "\r\n"}},
        {"255 bytes and CR LF", s255 + "\r\n", 256, {s255, "\r\n"}},
        {"cut line continues", "abcdefg\n", 4, {"abc", "def", "g\n"}},
        {"ending pair at the cut", "ab\r\nc", 3, {"ab", "\r\n", "c"}},
        {"capacity 2 takes one byte and a pair", "a\r\nb", 2, {"a", "\r\n", "b"}},
        {"zero bytes are data", std::string("a\0b\n", 4), 256, {std::string("a\0b\n", 4)}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(all_lines(write_temp_file(c.bytes), c.capacity), c.lines) << c.name;
}

TEST(FetchLine, EndOfInputComesOnlyFromACallThatReadsNothing) {
    Handle* handle = handle_open(write_temp_file("abc").c_str());
    char line[8];
    // The end of the file is met during this call, yet the three bytes must be reported first; a
    // caller that stops at -1 loses no unterminated last line.
    EXPECT_EQ(fetch_line(line, 1, 8, handle), 3);
    EXPECT_EQ(fetch_line(line, 1, 8, handle), -1);
    EXPECT_EQ(fetch_line(line, 1, 8, handle), -1);
    handle_close(handle);
}

TEST(FetchLine, CapacityOfOneOrLessReadsNothing) {
    Handle* handle = handle_open(write_temp_file("abc\n").c_str());
    char line[4];
    EXPECT_EQ(fetch_line(line, 1, 1, handle), 0);
    EXPECT_EQ(fetch_line(line, 1, 0, handle), 0);
    EXPECT_EQ(fetch_line(line, 1, -5, handle), 0);
    // The position shows that the three refused calls consumed nothing.
    EXPECT_EQ(handle_tell(handle), 0);
    handle_close(handle);
}

// Runs the same mixed sequence of line reads, block reads and byte reads on two handles of one
// file, one through fetch_line and one through the reference, and compares every result.
void expect_same_as_reference(const std::string& bytes, uint32_t seed) {
    std::string path = write_temp_file(bytes);
    Handle* fast = handle_open(path.c_str());
    Handle* slow = handle_open(path.c_str());
    std::mt19937 random(seed);
    // 2 is the smallest capacity that reads anything, and 32767 is the largest an int16_t holds.
    const int16_t capacities[] = {2, 3, 5, 17, 80, 255, 256, 1000, 32767};
    std::vector<unsigned char> a(32768), b(32768);
    for (int step = 0;; ++step) {
        // Of the 20 values, one gives a block read, one a byte read and the other 18 a line read,
        // so the other reads often start where a line read left off.
        unsigned choice = random() % 20;
        if (choice == 0) {
            auto size = static_cast<int32_t>(random() % 300);
            int32_t got_fast = handle_read(a.data(), 1, size, fast);
            ASSERT_EQ(got_fast, handle_read(b.data(), 1, size, slow)) << "step " << step;
            ASSERT_EQ(0, memcmp(a.data(), b.data(), static_cast<size_t>(got_fast)));
        } else if (choice == 1) {
            ASSERT_EQ(handle_getc(fast), handle_getc(slow)) << "step " << step;
        } else {
            int16_t capacity = capacities[random() % std::size(capacities)];
            int16_t got_fast = fetch_line(a.data(), 1, capacity, fast);
            int16_t got_slow = reference_fetch_line(b.data(), capacity, slow);
            ASSERT_EQ(got_fast, got_slow) << "step " << step << " capacity " << capacity;
            // A result of -1 stored nothing, so it compares zero bytes.
            ASSERT_EQ(0, memcmp(a.data(), b.data(), got_fast > 0 ? got_fast : 0));
        }
        // Comparing the position after every step shows a lost or doubled pushback at the step
        // that caused it, not at some later line.
        ASSERT_EQ(handle_tell(fast), handle_tell(slow)) << "step " << step;
        ASSERT_EQ(handle_eof(fast), handle_eof(slow)) << "step " << step;
        // At the end of the file the loop goes on three times out of four, so reads made after the
        // end are compared too.
        if (handle_eof(fast) && random() % 4 == 0) break;
    }
    handle_close(fast);
    handle_close(slow);
}

TEST(FetchLine, MatchesTheReferenceOnGeneratedInputs) {
    std::mt19937 random(12345);
    // A zero byte would end a C string, and 0x80 is negative where char is signed; both must pass
    // through as plain data.
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0', '%', '\x80'};
    for (uint32_t round = 0; round < 60; ++round) {
        // The first 20 rounds stay below 600 bytes. The others run from BUFFER - 300 to 2 * BUFFER
        // + 299 bytes, so files end shortly before and after both the first and the second buffer
        // edge.
        size_t size = round < 20 ? random() % 600 : BUFFER - 300 + random() % (BUFFER + 600);
        std::string bytes(size, 'x');
        // Long runs of text with line ends of every kind among them.
        for (char& byte : bytes)
            byte = random() % 12 == 0 ? alphabet[random() % std::size(alphabet)] : 'x';
        expect_same_as_reference(bytes, round);
    }
}

TEST(FetchLine, LineEndsStraddlingTheBufferEdge) {
    const std::string endings[] = {"\r\n", "\n\r", "\r\r", "\n\n", "\r", "\n", "\rx", "\nx"};
    for (const std::string& ending : endings) {
        // At shift -1 a pair fills the buffer's last two bytes, at 0 it is split across the edge,
        // and at 1 it begins the next fill.
        for (int32_t shift = -3; shift <= 2; ++shift) {
            // The ending's first byte lands at BUFFER - 1 + shift: last bytes, edge, first bytes.
            std::string bytes(static_cast<size_t>(BUFFER - 1 + shift), 'p');
            // An LF at offsets 79, 159 and so on makes lines of 80 bytes. The last one falls at
            // 65519, so 12 to 17 letters stand before the ending under test.
            for (size_t i = 79; i < bytes.size(); i += 80)
                bytes[i] = '\n';
            bytes += ending + "tail\n";
            for (uint32_t seed = 0; seed < 3; ++seed)
                expect_same_as_reference(bytes, seed);
            // Cut lines whose cut falls on the edge, with the ending's partner just after it.
            std::string one_line(static_cast<size_t>(BUFFER - 1 + shift), 'q');
            one_line += ending;
            expect_same_as_reference(one_line, 99);
        }
    }
}

TEST(FetchLine, BlockReadContinuesAfterTheLastLine) {
    // The line's LF is the buffer's last byte: finding out that no CR follows takes a refill.
    std::string bytes(static_cast<size_t>(BUFFER - 1), 'z');
    bytes += "\nBINARY";
    Handle* handle = handle_open(write_temp_file(bytes).c_str());
    std::string line(256, '\0');
    int16_t n;
    int32_t lines = 0;
    // The letters come in pieces of 255 bytes, which do not end in LF and are counted; the piece
    // that ends in LF stops the loop uncounted.
    while ((n = fetch_line(line.data(), 1, 256, handle)) > 0 && line[n - 1] != '\n')
        ++lines;
    // BUFFER - 1 is 65535, exactly 257 * 255, so the LF arrives as a line of its own.
    EXPECT_EQ(lines, (BUFFER - 1) / 255);
    char block[16] = {};
    // The B read while looking for a CR must still be the first byte of the block; only six of the
    // 16 bytes asked for exist.
    EXPECT_EQ(handle_read(block, 1, 16, handle), 6);
    EXPECT_STREQ(block, "BINARY");
    handle_close(handle);
}

TEST(FetchLine, StandardInputFromAPipeInSmallPieces) {
    std::string bytes;
    // Lines of 0 to 96 letters add up to 148685 bytes with their endings, more than two buffers.
    for (int i = 0; i < 3000; ++i)
        bytes += std::string(static_cast<size_t>(i % 97), 'k') + (i % 3 ? "\r\n" : "\n");
    // Static, so that the lambdas below can use it without a capture.
    static std::vector<std::string> expected;
    // The expected lines are read back from a file, because the pieces written above are not
    // always the lines read: piece 96 ends in LF and piece 97 is a bare CR LF, which reads as LF
    // CR and then LF.
    expected = all_lines(write_temp_file(bytes), 256);
    static auto read_stdin = [] {
        Handle* handle = handle_stdin();
        std::string line(256, '\0');
        size_t index = 0;
        for (int16_t n; (n = fetch_line(line.data(), 1, 256, handle)) > 0; ++index)
            if (index >= expected.size() || std::string(line, 0, n) != expected[index]) return 1;
        // 0 means that every line matched, 1 a wrong or surplus line, 2 that the input ended too
        // early.
        return index == expected.size() ? 0 : 2;
    };
    EXPECT_EQ(with_stdin(bytes, 7, [] { return read_stdin(); }), 0);
}

} // namespace
