// The font stream over packed fonts built here: version and name, text segments line by line,
// binary segments as hexadecimal lines, irregular and truncated files, and small buffers.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "stream/font_state.h"
#include "stream/font_stream.h"
#include "stream/ps_stream.h"
#include "support/packed_font.h"
#include "support/text.h"
#include "test_files.h"

namespace {

const std::string header_line = "%!PS-AdobeFont-1.0: Test-Font 001.001\r";

std::string bytes_from(int first, int size) {
    std::string bytes;
    // Values wrap after 0xFF: starting at 0xF0, 32 bytes run from F0 to FF and then from 00 to 0F.
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((first + i) & 0xFF));
    return bytes;
}

std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The bytes are taken as unsigned, because a negative char would give a negative index into
    // digits.
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xF]);
    }
    return hex;
}

Stream* open_font(const std::string& bytes) {
    return font_open(write_temp_file(bytes).c_str());
}

// Every result until the first that is not positive, checking that none overruns count.
std::vector<std::string> read_calls(Stream* stream, int16_t count) {
    std::vector<std::string> calls;
    // Eight guard bytes follow the room given to the call; a store past count would change them.
    std::string buffer(static_cast<size_t>(count) + 8, '#');
    for (int16_t n; (n = stream_read(buffer.data(), 1, count, stream)) > 0;) {
        EXPECT_LE(n, count);
        EXPECT_EQ(buffer.substr(static_cast<size_t>(count)), std::string(8, '#'));
        calls.emplace_back(buffer, 0, n);
    }
    return calls;
}

TEST(FontOpen, TakesVersionAndNameAndStandsAtTheFirstData) {
    Stream* stream = open_font(FontSegment(1, header_line + "/FontName /Test-Font def\r") +
                               FontSegment(2, "\x01\x02\x03") + FontEndSegment());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->class_id, font_class_id);
    EXPECT_EQ(font_kind(stream), KindPackedFont);
    EXPECT_EQ(font_major(stream), 1);
    // The version comes from the 1.0 after the prefix; the 001.001 at the end of the header line
    // would give a minor of 1.
    EXPECT_EQ(font_minor(stream), 0);
    // Opening has read the header line, but the stream stands right behind the six bytes of the
    // segment header, so the first read delivers that line again.
    EXPECT_EQ(stream_tell(stream), 6);
    const char* name = font_lookup_name(stream);
    EXPECT_STREQ(name, "Test-Font");
    // This compares pointers, not text: the second lookup must return the same string.
    EXPECT_EQ(font_lookup_name(stream), name); // cached
    EXPECT_EQ(stream_tell(stream), 6);
    EXPECT_EQ(stream_close(stream), 0);
}

TEST(FontOpen, RefusesWhatIsNotAPackedFontHeader) {
    EXPECT_EQ(open_font(FontSegment(1, "%!FontType1-1.0: Test 001\r")), nullptr);
    EXPECT_EQ(open_font(FontSegment(1, "%!PS-AdobeFont")), nullptr);
    EXPECT_EQ(open_font(FontSegment(1, "")), nullptr);
    EXPECT_EQ(font_open(nullptr), nullptr);
    EXPECT_EQ(font_open("/nonexistent/font.pfb"), nullptr);
    EXPECT_EQ(font_open("/tmp"), nullptr); // a folder is not a file
    // A header without a readable version still opens.
    Stream* stream = open_font(FontSegment(1, "%!PS-AdobeFont-x: Test\r") + FontEndSegment());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(font_major(stream), -1);
    EXPECT_EQ(font_minor(stream), -1);
    // The header line names Test, but only a /FontName entry supplies a name.
    EXPECT_EQ(font_lookup_name(stream), nullptr);
    stream_close(stream);
}

TEST(FontOpen, FileWithoutALeadingTextSegmentReadsAsPlainLines) {
    std::string bytes = FontSegment(2, "\x01\x02") + "\r\nsecond line\n";
    Stream* stream = open_font(bytes);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(font_kind(stream), KindUnknown);
    EXPECT_EQ(font_major(stream), -1);
    EXPECT_EQ(font_minor(stream), -1);
    EXPECT_EQ(font_lookup_name(stream), nullptr);
    // Without a leading text segment nothing is skipped, so the segment header itself is delivered
    // as data.
    EXPECT_EQ(stream_tell(stream), 0);
    // The first line is six header bytes, two data bytes and CR LF. Here CR LF is one ending,
    // unlike in a text segment.
    std::vector<std::string> expected = {bytes.substr(0, 10), "second line\n"};
    EXPECT_EQ(read_calls(stream, 256), expected);
    stream_close(stream);
}

TEST(FontRead, TextSegmentsComeLineByLine) {
    Stream* stream = open_font(FontSegment(1, header_line + "a\r\nb\n") + FontSegment(1, "abc") +
                               FontSegment(1, "def\r") + FontEndSegment());
    ASSERT_NE(stream, nullptr);
    // Inside text segments a CR ends the line at once, so the LF after it is a line of its own. A
    // line without an ending runs on into the next text segment: abc and def arrive together.
    std::vector<std::string> expected = {header_line, "a\r", "\n", "b\n", "abcdef\r"};
    EXPECT_EQ(read_calls(stream, 256), expected);
    char buffer[256];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stream_read(buffer, 1, 256, stream), 0); // the end segment is final
    stream_close(stream);
}

TEST(FontRead, BinarySegmentsComeAsHexadecimalLines) {
    std::string forty = bytes_from(0, 40);
    Stream* stream = open_font(FontSegment(1, header_line) + FontSegment(2, forty) +
                               FontSegment(1, "cleartomark\r") + FontEndSegment());
    ASSERT_NE(stream, nullptr);
    std::string hex = hex_of(forty);
    // 32 data bytes make a line of 64 digits, and the other eight make 16. The change to text
    // closes the open line with CR LF, and the text follows in the same call, which ends at its
    // CR.
    std::vector<std::string> expected = {header_line, hex.substr(0, 64) + "\r\n" + hex.substr(64) +
                                                          "\r\n" + "cleartomark\r"};
    EXPECT_EQ(read_calls(stream, 256), expected);
    // Byte 10 has the value of LF, yet arrives as two digits and ends neither the line nor the
    // call.
    EXPECT_EQ(hex.substr(20, 2), "0a");
    stream_close(stream);

    std::string thirty_two = bytes_from(0xF0, 32);
    stream = open_font(FontSegment(1, header_line) + FontSegment(2, thirty_two) + FontEndSegment());
    expected = {header_line, hex_of(thirty_two) + "\r\n\r\n"}; // the end adds an empty line
    EXPECT_EQ(read_calls(stream, 256), expected);
    stream_close(stream);
}

TEST(FontRead, LongBinarySegmentFillsEachCall) {
    std::string data = bytes_from(7, 1000);
    Stream* stream =
        open_font(FontSegment(1, header_line) + FontSegment(2, data) + FontEndSegment());
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> calls = read_calls(stream, 256);
    // Makes sure that the entries indexed below exist.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[1].size(), 256u); // three lines of 66 bytes and 58 digits
    // The third line begins at offset 132, so its last two digits, at 194, belong to byte 64 + 31
    // = 95. CR LF follows, and then byte 96 opens the fourth line.
    EXPECT_EQ(calls[1].substr(194, 6),
              hex_of(data.substr(95, 1)) + "\r\n" + hex_of(data.substr(96, 1)));
    EXPECT_EQ(calls[2].size(), 256u);
    // The digit count starts afresh with each call: 58 digits from the call before and 64 from
    // this one share a line, which makes 29 + 32 bytes.
    EXPECT_EQ(calls[2].substr(64, 2), "\r\n"); // that line held the digits of 61 bytes
    std::string joined;
    for (size_t i = 1; i < calls.size(); ++i)
        joined += calls[i];
    EXPECT_EQ(WithoutLineBreaks(joined), hex_of(data));
    stream_close(stream);
}

// Whatever the count, no call stores more than count bytes and every data byte arrives.
TEST(FontRead, AnyCountKeepsEveryByteAndTheRoom) {
    std::mt19937 random(7);
    std::string data_text;
    std::string file = FontSegment(1, header_line);
    std::string expected = header_line;
    for (int segment = 0; segment < 12; ++segment) {
        // A size of 0 is possible, so empty segments may occur as well.
        int size = static_cast<int>(random() % 90);
        if (segment % 2 == 0) {
            std::string text;
            for (int i = 0; i < size; ++i)
                text.push_back("ab\r\nxyz"[random() % 7]);
            file += FontSegment(1, text);
            expected += text;
        } else {
            std::string binary = bytes_from(static_cast<int>(random()), size);
            file += FontSegment(2, binary);
            expected += hex_of(binary);
        }
    }
    file += FontEndSegment();
    std::string path = write_temp_file(file);
    // The smallest count has room for just one pair of digits, and the largest exceeds the 256
    // used in the other tests.
    for (int16_t count = 2; count <= 300; ++count) {
        Stream* stream = font_open(path.c_str());
        ASSERT_NE(stream, nullptr);
        std::string joined;
        for (const std::string& call : read_calls(stream, count))
            joined += call;
        // Where CR LF falls among the digits depends on count, so breaks are taken out of both
        // sides; the text's own line ends are therefore not compared here.
        EXPECT_EQ(WithoutLineBreaks(joined), WithoutLineBreaks(expected)) << "count " << count;
        stream_close(stream);
    }
}

TEST(FontRead, TruncatedAndIrregularFilesEndCleanly) {
    std::string truncated = FontSegment(1, header_line) + FontSegment(2, bytes_from(1, 100));
    // The segment header still promises 100 bytes.
    truncated.resize(truncated.size() - 90); // ten data bytes left
    Stream* stream = open_font(truncated);
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> calls = read_calls(stream, 256);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], hex_of(bytes_from(1, 10)) + "\r\n");
    stream_close(stream);

    // A header of another type stops the reading; so does a first byte other than 0x80.
    for (const std::string& tail :
         {std::string("\x80\x05"
                      "abc"),
          std::string("xyz"), std::string("\x80"), std::string("\x80\x01\x05")}) {
        stream = open_font(FontSegment(1, header_line) + tail);
        ASSERT_NE(stream, nullptr);
        // The one call is the header line; nothing of the tail is delivered, not even when a
        // segment header is cut short.
        EXPECT_EQ(read_calls(stream, 256).size(), 1u) << testing::PrintToString(tail);
        stream_close(stream);
    }

    // A length beyond any file runs into the end of the file.
    std::string huge = FontSegment(1, header_line) + "\x80\x02\xff\xff\xff\xff" + "\x0a\x0b";
    stream = open_font(huge);
    ASSERT_NE(stream, nullptr);
    calls = read_calls(stream, 256);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "0a0b\r\n");
    stream_close(stream);
}

TEST(FontLookupName, FindsTheNameAfterTheKey) {
    struct NameCase {
        std::string text;
        // Null means that no name is found, which differs from the empty name of a lone slash.
        const char* name;
    };
    const std::string long_line(256, 'w');
    // The key counts only at the start of a line, after blanks at most, and longer words that
    // begin with it match too. The first key found decides: Broken has no slash, so the search
    // ends without trying the later entry.
    const std::vector<NameCase> cases = {
        {" \t/FontName /Nice-Name def\r", "Nice-Name"},
        {"/FontName /Ends-Here\r", "Ends-Here"},
        {"/FontName /\r", ""},
        {"/FontName Broken\r/FontName /Later def\r", nullptr},
        {"%/FontName /Comment def\r/FontName /Real def\n", "Real"},
        {long_line + "/FontName /Cut def\r", "Cut"}, // a 256-byte cut starts a new line
        {"/FontNameX /Prefix def\r", "Prefix"},
        {"no name here\r", nullptr},
    };
    for (const NameCase& c : cases) {
        Stream* stream = open_font(FontSegment(1, header_line + c.text) + FontEndSegment());
        ASSERT_NE(stream, nullptr);
        const char* name = font_lookup_name(stream);
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr) << c.text;
        else
            EXPECT_STREQ(name, c.name) << c.text;
        // The position is restored whether or not a name was found.
        EXPECT_EQ(stream_tell(stream), 6);
        stream_close(stream);
    }
    // The name may sit in any segment: the lookup reads the raw bytes.
    Stream* stream = open_font(FontSegment(1, header_line) + FontSegment(2, "\x01") +
                               FontSegment(1, "\r/FontName /Late def\r") + FontEndSegment());
    // The CR that opens the third segment puts the key at the start of a line; before it stand raw
    // segment headers and a binary byte.
    EXPECT_STREQ(font_lookup_name(stream), "Late");
    stream_close(stream);
}

} // namespace
