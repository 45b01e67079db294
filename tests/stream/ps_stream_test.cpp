// The PostScript stream: classification of every header signature, the header line served
// again by the first read, standard input's pushed-back line, and exit-server jobs that turn
// out to carry a font or a procedure set.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "stream/font_stream.h"
#include "stream/ps_class.h"
#include "stream/ps_stream.h"
#include "support/packed_font.h"
#include "test_files.h"

namespace {

using namespace std::string_literals;

// Feeds short headers, jobs and packed fonts to the PostScript stream, and checks the kind,
// version and lines that come back. The table of headers goes straight to classify_header, while
// the other tests open a temporary file or a child's standard input and then use the shared stream
// calls. Order matters for exit-server jobs: their kind is settled only as lines are read, so
// those tests look at it again after reading. In the table, -1 stands for a version that was not
// read, except in the "+3.-1" row, where it is the converted minor number.
struct HeaderCase {
    std::string line;
    FileKind kind;
    int16_t major, minor;
};

TEST(PsClassify, EveryHeaderSignature) {
    // Rows that contain zero bytes need the s suffix, because a plain literal converted to a
    // string ends at its first zero: the row starting 80 01 10 would shrink to three bytes. Many
    // rows differ from a neighbour in one detail, such as a missing line ending or a changed
    // letter case, so keep both when editing. The 99999 row shows a number too large for int16_t
    // held at 32767.
    const std::vector<HeaderCase> cases = {
        {"%!PS-Adobe-2.0 EPSF-1.2\r\n", KindAsciiEps, 2, 0},
        {"\x04%!PS-Adobe-2.0 ExitServer\r\n", KindExitServer, 2, 0},
        {"\x04%!\r\n", KindUnknown, -1, -1},
        {"\x04\x04%!PS-Adobe-2.0\n", KindUnknown, -1, -1},
        {"%!PS-Adobe-3.0 Query\n", KindQuery, 3, 0},
        {"%!PS-Adobe-3.0 exitserver\n", KindConformingPostScript, 3, 0},
        {"%!PS-Adobe-2.0\r\n", KindConformingPostScript, 2, 0},
        {"%!PS-Adobe-2.0", KindUnknown, 2, 0},                 // a whole file without a line ending
        {"%!PS-Adobe-2.0 \n", KindConformingPostScript, 2, 0}, // only white space after the version
        {"%!PS-Adobe-x.0 EPSF\n", KindUnknown, -1, -1},        // not a number
        {"%!PS-Adobe-3 EPSF\n", KindUnknown, -1, -1},          // one number only
        {"%!PS-Adobe-", KindUnknown, -1, -1},
        {"%!PS-AdobeFont-1.0: Foo 001\n", KindNonConformingPostScript, -1, -1},
        {"\x04%!PS-AdobeFont-1.0: Foo\n", KindNonConformingPostScript, -1, -1},
        {"%!PS-Adobe- 3.0 EPSF\n", KindConformingPostScript, 3,
         0},                                          // the byte-wise skip stops at the space
        {"%!PS-Adobe-3.1EPSF\n", KindAsciiEps, 3, 1}, // the word may follow the version directly
        {"%!PS-Adobe-+3.-1 EPSF\n", KindConformingPostScript, 3,
         -1}, // signs convert; the skip takes "+3"
        {"%!PS-Adobe-99999.1 EPSF\n", KindAsciiEps, 32767, 1},
        {"%!PS-Adobe-3.0\tEPSF-3.0\n", KindAsciiEps, 3, 0},
        {"%!\n", KindNonConformingPostScript, -1, -1},
        {"%!", KindNonConformingPostScript, -1, -1},
        {"\x80\x01\x10\x00\x00\x00%!PS-AdobeFont-1.0\n"s, KindPackedFont, -1, -1},
        {"\x80\x02", KindPackedFont, -1, -1},
        {"\x80\x03", KindPackedFont, -1, -1},
        {"\x80\x04\n", KindUnknown, -1, -1},
        {"\x80", KindUnknown, -1, -1},
        {"\xC5\xD0\xD3\xC6\x1e\x00\x00\x00"s, KindBinaryEps, -1, -1},
        {"\xC5\xD0\xD3\n", KindUnknown, -1, -1},
        {"%>PS-Lino-1.0 JobInfo\n", KindLinoJobInfo, 1, 0},
        {"%>PS-Lino-1.0 \t JobInfoX\n", KindLinoJobInfo, 1, 0},
        {"%>PS-Lino-1.0\r\n", KindLinoJob, 1, 0},
        {"%>PS-Lino-1.0 jobinfo\n", KindLinoJob, 1, 0},
        {"%>PS-Lino-\n", KindLinoJob, -1, -1},
        {"%>PS-Lino-", KindLinoJob, -1, -1},
        {"%>PS-Lino-abc JobInfo\n", KindLinoJob, -1, -1},
        {"%>PS-Lino-2.5", KindLinoJob, 2, 5},
        {"PS-Adobe-2.0\n", KindUnknown, -1, -1},
        {"", KindUnknown, -1, -1},
    };
    for (const HeaderCase& c : cases) {
        // No row expects 99, so a version that classify_header leaves unwritten fails the
        // comparison, even where -1 is expected.
        int16_t major = 99, minor = 99;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.line.data());
        // The length is passed separately, so zero bytes inside a header count as data and do not
        // end it.
        FileKind kind = classify_header(bytes, static_cast<int32_t>(c.line.size()), &major, &minor);
        EXPECT_EQ(kind, c.kind) << testing::PrintToString(c.line);
        EXPECT_EQ(major, c.major) << testing::PrintToString(c.line);
        EXPECT_EQ(minor, c.minor) << testing::PrintToString(c.line);
    }
    // Starting from 0 makes the -1 checked below proof that the call wrote it. The length of -1 is
    // also what stream_read gives for an empty file.
    int16_t major = 0, minor = 0;
    EXPECT_EQ(classify_header(nullptr, -1, &major, &minor), KindUnknown); // an empty file
    EXPECT_EQ(major, -1);
}

// Drains the stream, one entry for each successful read, with line endings kept. Any result of 0
// or less stops the loop, so the end and a refused read look alike to the caller. A line longer
// than 256 bytes would be spread over several entries.
std::vector<std::string> read_lines(Stream* stream) {
    std::vector<std::string> lines;
    std::string line(256, '\0');
    for (int16_t n; (n = stream_read(line.data(), 1, 256, stream)) > 0;)
        lines.emplace_back(line, 0, n);
    return lines;
}

TEST(PsOpen, FileIsServedFromItsFirstByte) {
    std::string path = write_temp_file("%!PS-Adobe-3.0 EPSF-3.0\r\n%%Title: x\r\nshowpage");
    Stream* stream = ps_open(path.c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->class_id, ps_class_id);
    EXPECT_EQ(ps_kind(stream), KindAsciiEps);
    EXPECT_EQ(ps_major(stream), 3);
    EXPECT_EQ(ps_minor(stream), 0);
    // The header has already been examined to find the kind, yet the reported position must still
    // be the start of the file.
    EXPECT_EQ(stream_tell(stream), 0);
    std::vector<std::string> expected = {"%!PS-Adobe-3.0 EPSF-3.0\r\n", "%%Title: x\r\n",
                                         "showpage"};
    EXPECT_EQ(read_lines(stream), expected);
    EXPECT_EQ(stream_close(stream), 0);
}

TEST(PsOpen, EmptyFileOpensAsUnknown) {
    // The temporary path string lives until the end of this statement, so its pointer is good for
    // the open call only.
    Stream* stream = ps_open(write_temp_file("").c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ps_kind(stream), KindUnknown);
    EXPECT_EQ(ps_major(stream), -1);
    EXPECT_EQ(ps_minor(stream), -1);
    char line[256];
    EXPECT_EQ(stream_read(line, 1, 256, stream), -1);
    EXPECT_EQ(line[0], 0); // nothing delivered leaves an empty string
    stream_close(stream);
}

TEST(PsOpen, NullAndMissingPathsOpenNothing) {
    EXPECT_EQ(ps_open(nullptr), nullptr);
    EXPECT_EQ(ps_open("/nonexistent/file.ps"), nullptr);
    EXPECT_EQ(ps_open("/tmp"), nullptr);
}

TEST(PsOpen, PackedFontsBecomeFontStreams) {
    std::string font = FontSegment(1, "%!PS-AdobeFont-1.0: Test 001\r/FontName /Test def\r") +
                       FontSegment(2, "\x01\x02") + FontEndSegment();
    Stream* stream = ps_open(write_temp_file(font).c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->class_id, font_class_id);
    EXPECT_EQ(ps_kind(stream), KindPackedFont);
    // The version comes from the text inside the first segment: classify_header alone gives -1 and
    // -1 for packed bytes.
    EXPECT_EQ(ps_major(stream), 1);
    EXPECT_EQ(ps_minor(stream), 0);
    EXPECT_STREQ(font_lookup_name(stream), "Test");
    stream_close(stream);
    // A packed file that does not begin with a text segment is read as plain text lines.
    std::string odd = FontSegment(2, "\x01\x02") + "\r\n%%BeginFont: Odd\r\n";
    stream = ps_open(write_temp_file(odd).c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->class_id, font_class_id);
    // The stream keeps the font class, but its kind and name now follow the %%BeginFont line,
    // before the test has read anything.
    EXPECT_EQ(ps_kind(stream), KindExitServerFont);
    EXPECT_STREQ(font_lookup_name(stream), "Odd");
    stream_close(stream);
}

TEST(PsRead, ExitServerJobNoticesItsFirstFontOrProcedureSet) {
    struct JobCase {
        std::string body;
        FileKind after;
    };
    // The first match decides: with a font and then a procedure set, the kind stays that of the
    // font. The keyword needs its colon, exact case and the start of the line, but neither a name
    // nor a line ending.
    const std::vector<JobCase> cases = {
        {"%%BeginFont: Foo\n%%BeginProcSet: Bar\n", KindExitServerFont},
        {"%%BeginProcSet: Bar\n%%BeginFont: Foo\n", KindExitServerProcSet},
        {"%%BeginFont:", KindExitServerFont},
        {"%%BeginFont\n%%beginfont: x\n", KindExitServer},
        {" %%BeginFont: Foo\n", KindExitServer},
    };
    for (const JobCase& c : cases) {
        std::string path = write_temp_file("\x04%!PS-Adobe-2.0 ExitServer\r\n" + c.body);
        Stream* stream = ps_open(path.c_str());
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ps_kind(stream), KindExitServer);
        // The lines themselves are not needed; reading them is what moves the kind on from
        // KindExitServer.
        read_lines(stream);
        EXPECT_EQ(ps_kind(stream), c.after) << c.body;
        stream_close(stream);
    }
    // Only exit-server jobs change their kind.
    Stream* stream = ps_open(write_temp_file("%!PS-Adobe-2.0\n%%BeginFont: Foo\n").c_str());
    read_lines(stream);
    EXPECT_EQ(ps_kind(stream), KindConformingPostScript);
    stream_close(stream);
}

TEST(PsRead, OtherClassesAreRefused) {
    Stream* plain = stream_open(write_temp_file("%!\n").c_str(), "rb");
    char line[256];
    EXPECT_EQ(ps_read(line, 1, 256, plain), -1);
    // The refused close must leave the stream usable, as the calls below still pass it on and
    // stream_close releases it at the end.
    EXPECT_EQ(ps_close(plain), -1);
    EXPECT_EQ(ps_kind(plain), -1);
    EXPECT_EQ(ps_major(plain), -1);
    EXPECT_EQ(ps_minor(plain), -1);
    EXPECT_EQ(font_read(line, 1, 256, plain), -1);
    EXPECT_EQ(font_close(plain), -1);
    EXPECT_EQ(font_lookup_name(plain), nullptr);
    stream_close(plain);
    Stream* ps = ps_open(write_temp_file("%!\n").c_str());
    EXPECT_EQ(font_lookup_name(ps), nullptr);
    // Refusal goes by the stream's class, so a stream from ps_open that holds no packed font is
    // turned away too.
    EXPECT_EQ(font_read(line, 1, 256, ps), -1);
    stream_close(ps);
}

// The bodies below run in a child whose standard input is a pipe holding stdin_job.
const std::string stdin_job = "%!PS-Adobe-2.0 ExitServer\n%%BeginProcSet: P\nshowpage\n";

TEST(PsOpenStdin, FirstLineComesBackFromTheHeaderBuffer) {
    // The body runs in a child process, where a failed EXPECT would not reach this test, so each
    // step returns its own number and 0 means success.
    EXPECT_EQ(with_stdin(stdin_job, 5,
                         [] {
                             Stream* stream = ps_open("StdIn");
                             if (stream == nullptr || ps_kind(stream) != KindExitServer ||
                                 ps_major(stream) != 2)
                                 return 1;
                             std::vector<std::string> lines = read_lines(stream);
                             // A pipe cannot be wound back, so the header line can only come from
                             // the bytes kept when the stream was opened.
                             std::vector<std::string> expected = {"%!PS-Adobe-2.0 ExitServer\n",
                                                                  "%%BeginProcSet: P\n",
                                                                  "showpage\n"};
                             if (lines != expected || ps_kind(stream) != KindExitServerProcSet)
                                 return 2;
                             if (stream_close(stream) != 0 || !stdin_is_open()) return 3;
                             return 0;
                         }),
              0);
}

TEST(PsOpenStdin, PendingLineGoesOnlyToItsOwnStreamAndNeverOverflows) {
    EXPECT_EQ(with_stdin(stdin_job, 64,
                         [] {
                             Stream* file = ps_open(write_temp_file("%!\nfile line\n").c_str());
                             // Opened second, so standard input's header line is already pending
                             // when the file is read first.
                             Stream* input = ps_open("stdin");
                             char line[256];
                             if (stream_read(line, 1, 256, file) != 3)
                                 return 1; // the file's own first line, not standard input's
                             // A short buffer takes part of the pending line; the rest follows.
                             if (stream_read(line, 1, 10, input) != 10 ||
                                 std::string(line, 10) != "%!PS-Adobe")
                                 return 2;
                             // The pending line has 26 bytes: 10 were taken above, so 16 remain,
                             // even though the buffer has room for more.
                             if (stream_read(line, 1, 256, input) != 16 ||
                                 std::string(line, 16) != "-2.0 ExitServer\n")
                                 return 3;
                             // With the pending line used up, reading moves on to the pipe:
                             // "%%BeginProcSet: P" and its newline make 18 bytes.
                             if (stream_read(line, 1, 256, input) != 18) return 4;
                             stream_close(input);
                             stream_close(file);
                             return 0;
                         }),
              0);
}

TEST(PsOpenStdin, PackedFontCannotComeFromStandardInput) {
    std::string font = FontSegment(1, "%!PS-AdobeFont-1.0: T\r") + FontEndSegment();
    EXPECT_EQ(with_stdin(font, 64,
                         [] {
                             // As a path, "stdin" is relative to the current folder, so moving to
                             // the root keeps a file of that name in the starting folder from
                             // being opened instead. Only the child moves.
                             if (chdir("/") != 0) return 1;
                             return ps_open("stdin") == nullptr ? 0 : 2;
                         }),
              0);
}

} // namespace
