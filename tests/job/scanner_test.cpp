// Tests of the job scanner, each over a small fixture file: sizes, records and warnings of the
// file kinds, preview and binary skips, "(atend)", continuations, fonts and procedure sets,
// the printed warnings, and the two failure lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "job/job_errors.h"
#include "job/job_settings.h"
#include "job/scanner.h"
#include "job/tokenizer.h"
#include "job_fixtures.h"
#include "support/captured_output.h"
#include "support/packed_font.h"
#include "support/temp_folder.h"

namespace {

// One scan with what it printed; destroys the job at the end.
struct Scanned {
    // Null when the scan failed. File, Records and Codes go through this pointer, so a test that
    // expects failure must not call them.
    Job* job = nullptr;
    std::string out;
    std::string err;

    // The captured outputs live only as long as this constructor, so their text is copied into out
    // and err before they go. The job outlives them and stays until the destructor.
    explicit Scanned(const std::string& path) {
        CapturedOutput outFile;
        CapturedOutput errFile;
        job = ScanJobTo(path.c_str(), outFile.File(), errFile.File());
        out = outFile.Text();
        err = errFile.Text();
    }
    ~Scanned() { DestroyJob(job); }
    // A copy would hold the same job pointer, and the two destructors would then destroy one job
    // twice.
    Scanned(const Scanned&) = delete;
    Scanned& operator=(const Scanned&) = delete;

    // These tests scan one file per job, so the first finished file is the scanned one. It moves
    // to this list once reading has ended.
    FileEntry* File() const { return static_cast<FileEntry*>(ListNth(&job->finishedFiles, 0)); }
    // The pointers belong to the job and are valid only while this object lives. The order is that
    // of the job's list, which the tests compare with the order of the lines in the file.
    std::vector<CommentRecord*> Records() const {
        std::vector<CommentRecord*> records;
        for (ListNode* n = ListNth(&job->comments, 0); n; n = ListNext(&job->comments, n))
            records.push_back(static_cast<CommentRecord*>(n));
        return records;
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (CommentRecord* record : Records())
            codes.push_back(record->code);
        return codes;
    }
};

using Codes = std::vector<int>;

class ScanJobTest : public JobSettingsTest {
  protected:
    TempFolder folder;
    // The name is the same for each call, so a test that loops over several texts must finish
    // scanning one before it writes the next.
    std::string Write(const std::string& bytes) { return folder.Write("job.ps", bytes); }
};

TEST_F(ScanJobTest, ConformingDocumentReadToItsEnd) {
    const std::string text = "%!PS-Adobe-2.0\r\n"
                             "%%Title: My Letter\r\n"
                             "%%Creator: hand\r\n"
                             "%%EndComments\r\n"
                             "/x 1 def\r\n"
                             "%%Trailer\r\n"
                             "%%EOF"; // the last line has no ending
    Scanned scan(Write(text));
    ASSERT_NE(scan.job, nullptr);
    FileEntry* file = scan.File();
    // The finished file has left the open list, and its stream pointer is cleared.
    EXPECT_EQ(ListCount(&scan.job->openFiles), 0);
    EXPECT_EQ(file->stream, nullptr);
    EXPECT_EQ(file->kind, KindConformingPostScript);
    // The size covers the bytes of lines that leave no record too, such as "/x 1 def", and both
    // characters of each CR LF.
    EXPECT_EQ(file->countedSize, static_cast<int32_t>(text.size()));
    EXPECT_EQ(scan.job->printedSize, file->countedSize);
    EXPECT_EQ(scan.Codes(), (Codes{KeywordPsAdobeHeader, KeywordTitle, KeywordCreator,
                                   KeywordEndComments, KeywordTrailer, KeywordEOF}));
    // The header keyword is outside the conventions: one warning, on the record and the file.
    EXPECT_EQ(scan.Records()[0]->warningCount, 1);
    EXPECT_EQ(file->warningCount, 1);
    EXPECT_EQ(scan.job->warningCount, 1);
    EXPECT_EQ(scan.job->maxDepth, 1);
    EXPECT_GE(scan.job->scannedAt, scan.job->openedAt);
    const CommentRecord* title = scan.Records()[1];
    // The header is 14 characters plus CR LF, so the title line starts at byte 16. Positions count
    // from 0.
    EXPECT_EQ(title->position, 16);
    EXPECT_EQ(title->depth, 1);
    EXPECT_EQ(title->fileId, file->id);
    EXPECT_EQ(std::string(title->text), "%%Title: My Letter\r\n");
    EXPECT_EQ(file->lastCode, KeywordEOF);
    EXPECT_EQ(scan.out, "");
}

// A line longer than the line buffer comes in pieces; the first piece is still a comment, and
// its last argument, cut by the buffer, is still returned.
TEST_F(ScanJobTest, LongCommentLineIsRecordedByItsFirstPiece) {
    const std::string text = "%!\n%%Title: " + std::string(300, 'x') + "\n%%EOF\n";
    Scanned scan(Write(text));
    // A bare "%!" line leaves no record, unlike the PS-Adobe-2.0 header in the test above.
    ASSERT_EQ(scan.Codes(), (Codes{KeywordTitle, KeywordEOF}));
    const CommentRecord* title = scan.Records()[0];
    EXPECT_EQ(title->length, 255);
    ASSERT_NE(TokenizeComment(&tokenBuffer, title->text, title->length), nullptr);
    // The piece holds 255 characters and "%%Title: " takes 9 of them, which leaves 246 of the 300.
    // Token 1 is the first argument after the keyword.
    EXPECT_EQ(std::string(GetToken(&tokenBuffer, 1)), std::string(246, 'x'));
    // The 54 characters cut from the title reach the file's size although they are in no record.
    EXPECT_EQ(scan.File()->countedSize, static_cast<int32_t>(text.size()));
}

TEST_F(ScanJobTest, HeaderOfAnotherVersionIsNotFound) {
    JobShowWarnings = 1;
    Scanned scan(Write("%!PS-Adobe-3.0\n%%Title: x\n"));
    // The 2.0 header is recorded with a warning; this one gets the warning but no record, because
    // its keyword is not in the table.
    EXPECT_EQ(scan.Codes(), (Codes{KeywordTitle}));
    EXPECT_EQ(scan.File()->warningCount, 1);
    EXPECT_EQ(scan.out, "Warning: Not Found; Keyword: \"PS-Adobe-3.0\".\n");
}

TEST_F(ScanJobTest, PreviewLinesAreSkippedAndNotPrinted) {
    // The preview lines are written as title comments on purpose: if the skip were one line short,
    // an extra title code would appear in the list below.
    std::string preview;
    for (int i = 0; i < 24; ++i)
        preview += "%%Title: inside preview " + std::to_string(i) + "\n";
    // The fourth argument, 24, is the number of lines to skip and has to match the loop above.
    const std::string begin = "%!PS-Adobe-2.0 EPSF-1.2\n%%BeginPreview: 80 24 1 24\n";
    const std::string text = begin + preview + "%%EndPreview\n%%EOF\n";
    Scanned scan(Write(text));
    ASSERT_NE(scan.job, nullptr);
    EXPECT_EQ(scan.File()->kind, KindAsciiEps);
    EXPECT_EQ(scan.Codes(),
              (Codes{KeywordPsAdobeHeader, KeywordBeginPreview, KeywordEndPreview, KeywordEOF}));
    EXPECT_EQ(scan.File()->countedSize, static_cast<int32_t>(text.size()));
    // Preview lines count towards the file's size but not towards the printed size. The
    // BeginPreview and EndPreview lines themselves count in both.
    EXPECT_EQ(scan.job->printedSize, static_cast<int32_t>(text.size() - preview.size()));
    // Skipped bytes still move the position on, so the record after the preview carries its true
    // offset in the file.
    EXPECT_EQ(scan.Records()[2]->position, static_cast<int32_t>(begin.size() + preview.size()));
}

TEST_F(ScanJobTest, PreviewWithoutItsLineCountSkipsNothing) {
    JobShowWarnings = 1;
    Scanned scan(Write("%!\n%%BeginPreview: 80 24 1\n%%Title: seen\n%%EndPreview\n"));
    // With only three arguments there is no line count, so the title right after the comment is
    // read as usual. The warning goes on the BeginPreview record as well as on the file.
    EXPECT_EQ(scan.Codes(), (Codes{KeywordBeginPreview, KeywordTitle, KeywordEndPreview}));
    EXPECT_EQ(scan.Records()[0]->warningCount, 1);
    EXPECT_EQ(scan.File()->warningCount, 1);
    EXPECT_EQ(scan.out, "BeginPreview: Warning: Missing argument.\n");
}

TEST_F(ScanJobTest, PreviewLongerThanTheFileEndsTheFile) {
    // The count asks for 50 lines where two remain. The skip ends with the file, and the title
    // among the skipped lines is not recorded.
    const std::string text = "%!\n%%BeginPreview: 1 1 1 50\nff\n%%Title: skipped\n";
    Scanned scan(Write(text));
    EXPECT_EQ(scan.Codes(), (Codes{KeywordBeginPreview}));
    EXPECT_EQ(scan.File()->countedSize, static_cast<int32_t>(text.size()));
    EXPECT_EQ(scan.job->printedSize, 28); // the two skipped lines are taken off
}

std::string BinaryData(size_t size) {
    // Comment prefixes at the start, at every 256-byte block boundary and at the very end.
    std::string data;
    while (data.size() < size)
        data += "\n%%Title: in binary\n\x80\x01\xff";
    // The loop overshoots by part of its pattern, so the data is cut to the exact size that the
    // caller puts in its byte count.
    data.resize(size);
    // The replacement at 256 overwrites all but the first byte of the one at 255, so a percent
    // sign sits on each side of that boundary. The one at 511 straddles the next boundary. An
    // offset whose 8 bytes would not fit is dropped: for 600 bytes that is 768.
    for (size_t at : {size_t{0}, size_t{255}, size_t{256}, size_t{511}, size_t{768}})
        if (at + 8 < size) data.replace(at, 8, "%%Pages:");
    // The start of a comment as the last bytes shows whether the skip stops on the exact byte; one
    // byte less or more would change what is read as the next line. The size must be at least 5,
    // or this offset would wrap round.
    data.replace(size - 5, 5, "\n%%Tr");
    return data;
}

TEST_F(ScanJobTest, BinarySectionIsSkippedByItsByteCount) {
    const std::string head = "%!PS-Adobe-2.0\n%%BeginBinary: 1000\n";
    const std::string data = BinaryData(1000);
    const std::string text = head + data + "%%EndBinary\n%%Trailer\n";
    Scanned scan(Write(text));
    // Exactly 1000 bytes are taken: "%%EndBinary" follows the data directly on its line.
    EXPECT_EQ(scan.Codes(),
              (Codes{KeywordPsAdobeHeader, KeywordBeginBinary, KeywordEndBinary, KeywordTrailer}));
    // The 1000 skipped bytes are part of the offset, so EndBinary lies directly after the head and
    // the data.
    EXPECT_EQ(scan.Records()[2]->position, static_cast<int32_t>(head.size() + 1000));
    EXPECT_EQ(scan.File()->countedSize, static_cast<int32_t>(text.size()));
    EXPECT_EQ(scan.job->printedSize, static_cast<int32_t>(text.size()));
}

TEST_F(ScanJobTest, BinaryCountsThatSkipNothing) {
    // Zero, a negative number and a word all skip nothing without a warning. Only a missing
    // argument is warned about, and in each case the title on the next line is still read.
    const struct {
        const char* line;
        int warnings;
    } cases[] = {{"%%BeginBinary: 0\n", 0},
                 {"%%BeginBinary: -5\n", 0},
                 {"%%BeginBinary: many\n", 0},
                 {"%%BeginBinary:\n", 1}};
    for (const auto& c : cases) {
        Scanned scan(Write(std::string("%!\n") + c.line + "%%Title: next\n"));
        EXPECT_EQ(scan.Codes(), (Codes{KeywordBeginBinary, KeywordTitle})) << c.line;
        EXPECT_EQ(scan.Records()[0]->warningCount, c.warnings) << c.line;
    }
}

TEST_F(ScanJobTest, BinaryCountBeyondTheFileEndsTheFile) {
    // The second count is past what 64 bits hold: it saturates rather than overflow.
    for (const char* count : {"99999999999", "999999999999999999999999999999"}) {
        const std::string text =
            "%!\n%%BeginBinary: " + std::string(count) + "\n" + BinaryData(600);
        Scanned scan(Write(text));
        EXPECT_EQ(scan.Codes(), (Codes{KeywordBeginBinary})) << count;
        // The size is that of the bytes really there, not the number the comment asked for.
        EXPECT_EQ(scan.File()->countedSize, static_cast<int32_t>(text.size())) << count;
    }
}

TEST_F(ScanJobTest, AtendIsRecordedWhereTheValueComes) {
    Scanned scan(Write("%!PS-Adobe-2.0\n%%Pages: (atend)\n%%Trailer\n%%Pages: 3\n"));
    // The "(atend)" line leaves no record, so Pages comes after Trailer in the list and its only
    // record holds the real value.
    EXPECT_EQ(scan.Codes(), (Codes{KeywordPsAdobeHeader, KeywordTrailer, KeywordPages}));
    EXPECT_EQ(std::string(scan.Records()[2]->text), "%%Pages: 3\n");
    // The single warning is the header's; "(atend)" adds none.
    EXPECT_EQ(scan.File()->warningCount, 1);
}

TEST_F(ScanJobTest, ContinuationsFollowTheLastKeptComment) {
    JobShowWarnings = 1;
    Scanned scan(Write("%!\n"
                       "%%+ Early\n" // nothing to continue
                       "%%DocumentFonts: Times\n"
                       "%%+ Helvetica\n"
                       "%%+ Courier\n"
                       "%%Unheard-of: x\n" // unknown
                       "%%+ Symbol\n"));   // continues nothing now
    // A continuation is recorded under the code of the comment it continues, so the three font
    // lines share one code, while the text keeps its own "%%+".
    EXPECT_EQ(scan.Codes(),
              (Codes{KeywordDocumentFonts, KeywordDocumentFonts, KeywordDocumentFonts}));
    EXPECT_EQ(std::string(scan.Records()[2]->text), "%%+ Courier\n");
    // The unknown keyword clears the last code, which is why the "+ Symbol" line after it has
    // nothing to continue and is warned about like the one at the top.
    EXPECT_EQ(scan.File()->lastCode, NoKeyword);
    EXPECT_EQ(scan.File()->warningCount, 3);
    EXPECT_EQ(scan.out, "Warning: Not Found; Keyword: \"+\".\n"
                        "Warning: Not Found; Keyword: \"Unheard-of:\".\n"
                        "Warning: Not Found; Keyword: \"+\".\n");
}

TEST_F(ScanJobTest, ContinuationActsLikeTheCommentItContinues) {
    const std::string head = "%!\n%%BeginBinary: 4\n";
    // The first count takes ABCD. The continuation then acts as a BeginBinary of its own, with 3
    // as its count, and takes xyz.
    Scanned scan(Write(head + "ABCD%%+ 3\nxyz%%EndBinary\n"));
    EXPECT_EQ(scan.Codes(), (Codes{KeywordBeginBinary, KeywordBeginBinary, KeywordEndBinary}));
    // The head is 20 bytes; 4 of data, 6 for the continuation line and 3 more of data put
    // EndBinary at 33.
    EXPECT_EQ(scan.Records()[2]->position, static_cast<int32_t>(head.size() + 4 + 6 + 3));
}

// Past the job's record budget a line is kept only when its code is new to its file, so the first
// record of every code, the one a lookup finds, is always there; every line is still counted.
TEST_F(ScanJobTest, PastTheRecordBudgetOnlyNewCodesAreKept) {
    const std::string pages = "%%Pages: 1\n";
    // Each pages line is 11 characters, 12 with a terminating null. The division gives how many
    // such records fill the budget, and the extra 1000 lines make sure that it is passed.
    const auto repeats = static_cast<int>(JobRecordBudget / (sizeof(CommentRecord) + 12)) + 1000;
    const std::string head = "%!PS-Adobe-2.0\n%%Pages: (atend)\n";
    std::string text = head;
    for (int i = 0; i < repeats; ++i)
        text += pages;
    const std::string late = "%%DocumentFonts: Times\n%%+ Helvetica\n%%+ Courier\n"
                             "%%Title: Late\n%%Pages: 2\n";
    text += late;
    Scanned scan(Write(text));
    ASSERT_NE(scan.job, nullptr);
    const FileEntry* file = scan.File();
    EXPECT_EQ(file->countedSize, static_cast<int64_t>(text.size()));
    // Fewer records than repeated lines shows that some were left out; the tallies below show that
    // those were still counted.
    EXPECT_LT(scan.Records().size(), static_cast<size_t>(repeats));
    // One record may pass the budget, then only the two codes that come late are kept.
    EXPECT_LE(scan.job->recordMemory, JobRecordBudget + 3 * (sizeof(CommentRecord) + 256));
    std::map<int, const CommentRecord*> first;
    for (const CommentRecord* record : scan.Records()) {
        // The emplace call does nothing when the code is already there, so the map keeps the
        // earliest record of each code.
        first.emplace(record->code, record);
        ASSERT_EQ(text.compare(static_cast<size_t>(record->position),
                               static_cast<size_t>(record->length), record->text),
                  0);
    }
    // The four codes are the header, Pages, DocumentFonts and Title.
    ASSERT_EQ(first.size(), 4u);
    // The "(atend)" line in the head has no record, so the first Pages record is the line directly
    // after the head.
    EXPECT_EQ(first[KeywordPages]->position, static_cast<int64_t>(head.size()));
    EXPECT_EQ(std::string(first[KeywordDocumentFonts]->text), "%%DocumentFonts: Times\n");
    EXPECT_EQ(std::string(first[KeywordTitle]->text), "%%Title: Late\n");
    // The last two lines are 14 and 11 bytes long, so the title starts 25 bytes before the end.
    EXPECT_EQ(first[KeywordTitle]->position, static_cast<int64_t>(text.size() - 14 - 11));
    // Continuations whose record was not kept still continue the DocumentFonts comment.
    EXPECT_EQ(file->warningCount, 1);
    // The last line keeps no record, since Pages is already known, but it still sets the last
    // code.
    EXPECT_EQ(file->lastCode, KeywordPages);
    // The repeated lines, plus "(atend)" in the head and "%%Pages: 2" at the end.
    EXPECT_EQ(file->tally.lines[KeywordPages], repeats + 2); // "(atend)" included
    // Continuations are tallied under the code they continue: one comment and two "%%+" lines.
    EXPECT_EQ(file->tally.lines[KeywordDocumentFonts], 3);
    EXPECT_EQ(file->tally.lines[KeywordTitle], 1);
    EXPECT_EQ(file->tally.lines[KeywordPsAdobeHeader], 1);
    EXPECT_EQ(file->tally.lines[KeywordCreator], 0);
}

TEST_F(ScanJobTest, ExitServerJobCarryingAFont) {
    const std::string text = "%!PS-Adobe-2.0 ExitServer\n"
                             "%%BeginExitServer: 0\n"
                             "%%EndExitServer\n"
                             "%%BeginFont: Foo\n"
                             "%%Title: after the font\n"
                             "/Foo 1 def\n";
    Scanned scan(Write(text));
    FileEntry* file = scan.File();
    // The header alone does not settle this kind: with a BeginProcSet comment in place of
    // BeginFont the same header gives KindExitServerProcSet, as the next test shows.
    EXPECT_EQ(file->kind, KindExitServerFont);
    EXPECT_STREQ(file->fontName, "Foo");
    // Comments stop being recorded at BeginFont, so the title after it is missing, yet the size
    // below covers the file to its end.
    EXPECT_EQ(scan.Codes(), (Codes{KeywordPsAdobeHeader, KeywordBeginExitServer,
                                   KeywordEndExitServer, KeywordBeginFont}));
    EXPECT_EQ(file->countedSize, static_cast<int32_t>(text.size()));
}

TEST_F(ScanJobTest, ProcSetEndsTheFileWhateverItsKind) {
    const struct {
        const char* header;
        FileKind kind;
    } cases[] = {{"%!PS-Adobe-2.0\n", KindConformingPostScript},
                 {"%!PS-Adobe-2.0 ExitServer\n", KindExitServerProcSet}};
    for (const auto& c : cases) {
        const std::string text =
            std::string(c.header) + "%%BeginProcSet: Util 1 0\n/a 1 def\n%%Trailer\n%%Pages: 1\n";
        Scanned scan(Write(text));
        EXPECT_EQ(scan.File()->kind, c.kind) << c.header;
        EXPECT_EQ(scan.File()->fontName, nullptr);
        EXPECT_EQ(scan.Codes(), (Codes{KeywordPsAdobeHeader, KeywordBeginProcSet})) << c.header;
        EXPECT_EQ(scan.File()->countedSize, static_cast<int32_t>(text.size())) << c.header;
    }
}

TEST_F(ScanJobTest, FontInAConformingDocumentKeepsTheKindAndNoName) {
    Scanned scan(Write("%!PS-Adobe-2.0\n%%BeginFont: Foo\n%%EndFont\n"));
    EXPECT_EQ(scan.File()->kind, KindConformingPostScript);
    // The font name is taken from a BeginFont comment only for an exit-server job. Here the
    // comment ends the records but changes neither kind nor name.
    EXPECT_EQ(scan.File()->fontName, nullptr);
    EXPECT_EQ(scan.Codes(), (Codes{KeywordPsAdobeHeader, KeywordBeginFont}));
}

TEST_F(ScanJobTest, WholeFileKinds) {
    const std::string font = PackedFont("Foo", 300);
    const std::string unknown = "plain text\n%%Title: not read\nmore\n";
    const std::string binaryEps = std::string("\xc5\xd0\xd3\xc6", 4) + "\n%%Title: x\n";
    // The expected size depends on the kind: twice the file for a packed font, the plain length
    // for an unknown file and 0 for a binary EPS, even though that file has bytes.
    const struct {
        std::string bytes;
        FileKind kind;
        int32_t countedSize;
    } cases[] = {
        {font, KindPackedFont, static_cast<int32_t>(2 * font.size())},
        {unknown, KindUnknown, static_cast<int32_t>(unknown.size())},
        {binaryEps, KindBinaryEps, 0},
        {"", KindUnknown, 0},
    };
    for (const auto& c : cases) {
        // Neither value of the setting changes the expected result, so the two passes share one
        // table.
        for (int16_t countUnknown : {0, 1}) {
            JobCountUnknownBytes = countUnknown;
            Scanned scan(folder.Write("whole", c.bytes));
            ASSERT_NE(scan.job, nullptr);
            EXPECT_EQ(scan.File()->kind, c.kind);
            EXPECT_EQ(scan.File()->countedSize, c.countedSize) << "kind " << c.kind;
            EXPECT_EQ(scan.job->printedSize, c.countedSize);
            // The unknown and the binary EPS file both hold a title line, which must not be taken
            // as a comment.
            EXPECT_TRUE(scan.Codes().empty());
            EXPECT_EQ(scan.File()->stream, nullptr);
        }
    }
}

TEST_F(ScanJobTest, PackedFontKeepsItsNameFromOpenTime) {
    Scanned scan(folder.Write("font.pfb", PackedFont("Foo-Italic", 64)));
    EXPECT_STREQ(scan.File()->fontName, "Foo-Italic");
}

TEST_F(ScanJobTest, EmptyConformingFileCountsNothing) {
    Scanned scan(Write(""));
    ASSERT_NE(scan.job, nullptr);
    EXPECT_EQ(scan.File()->countedSize, 0);
    // The depth is reached only by reading a line; a file with lines gives 1.
    EXPECT_EQ(scan.job->maxDepth, 0); // no line was read
}

TEST_F(ScanJobTest, WarningsAreCountedAlwaysAndPrintedOnlyWhenAsked) {
    const std::string text = "%!PS-Adobe-2.0\n"
                             "%%Unheard-of: x\n"
                             "%%BeginPreview: 1 2\n"
                             "%%BeginBinary:\n"
                             "%%BeginObject: pic 3 (x y)\n"
                             "%LINOJobNumber: 42\n";
    // The setting's value is also the index: 0 keeps the quiet run's output, 1 the printing run's.
    std::string printed[2];
    for (int16_t show : {0, 1}) {
        JobShowWarnings = show;
        Scanned scan(Write(text));
        EXPECT_EQ(scan.Codes(),
                  (Codes{KeywordPsAdobeHeader, KeywordBeginPreview, KeywordBeginBinary,
                         KeywordBeginObject, KeywordLINOJobNumber}));
        // The header, the unknown keyword, the two missing arguments and the LINOJobNumber line
        // make five. BeginObject is not among them: it prints its line when asked but counts no
        // warning, so the printed text has six lines.
        EXPECT_EQ(scan.File()->warningCount, 5);
        EXPECT_EQ(scan.job->warningCount, 5);
        EXPECT_EQ(scan.err, "");
        printed[show] = scan.out;
    }
    EXPECT_EQ(printed[0], "");
    EXPECT_EQ(printed[1], "Warning: Not Defined In ADSC; Keyword: \"PS-Adobe-2.0\".\n"
                          "Warning: Not Found; Keyword: \"Unheard-of:\".\n"
                          "BeginPreview: Warning: Missing argument.\n"
                          "BeginBinary: Warning: Missing argument.\n"
                          "BeginObject: pic 3 (x y)\n"
                          "Warning: Not Defined In ADSC; Keyword: \"LINOJobNumber:\".\n");
}

TEST_F(ScanJobTest, AJobThatCannotBeOpened) {
    Scanned scan(folder.PathOf("missing.ps"));
    EXPECT_EQ(scan.job, nullptr);
    // The failure to open is reported on the first output, whereas a failure while making a record
    // goes to the second, as the next test shows.
    EXPECT_EQ(scan.out, "FileOpenFailure; Opening New Job.\n");
    EXPECT_EQ(scan.err, "");
    // The scan has already taken the error in order to report it, so none is left for a later
    // caller.
    EXPECT_EQ(TakeJobError(), NoError);
}

// The allocations of a scan, in order: the job, the file entry, its name, then the first block of
// its records, which holds the few records of a small file.
TEST_F(ScanJobTest, RecordAllocationFailureDestroysTheJob) {
    const std::string path = Write("%!\n%%Title: x\n%%EOF\n");
    // Taken before the loop as the number each case must come back to.
    const int before = OpenDescriptors();
    // The first two failures stop the job from opening and are reported on out. The fourth comes
    // while reading, is reported on err and gives no job. The fifth lies past the allocations
    // listed above, so the scan ends normally.
    const struct {
        int failAt;
        bool scanned;
        const char* out;
        const char* err;
    } cases[] = {
        {1, false, "MemoryAllocationFailure; Opening New Job.\n", ""},
        {2, false, "MemoryAllocationFailure; Opening New Job.\n", ""},
        {3, true, "", ""}, // the name alone cannot be copied: the scan goes on
        {4, false, "", "MemoryAllocationFailure; Creating Comment Record\n"},
        {5, true, "", ""},
    };
    for (const auto& c : cases) {
        // Declared before the scan so that it is in force when the job is opened. It is also
        // destroyed after the scan, at the end of each pass, so the next case starts its own
        // count.
        FailingAllocation failing(c.failAt);
        Scanned scan(path);
        EXPECT_EQ(scan.job != nullptr, c.scanned) << c.failAt;
        EXPECT_EQ(scan.out, c.out) << c.failAt;
        EXPECT_EQ(scan.err, c.err) << c.failAt;
        // The job, where there is one, still exists here, so the file must have been closed by the
        // scan itself and not by destroying the job.
        EXPECT_EQ(OpenDescriptors(), before) << c.failAt;
        if (scan.job != nullptr && c.failAt == 3) {
            EXPECT_EQ(scan.File()->name, nullptr);
        }
    }
}

} // namespace
