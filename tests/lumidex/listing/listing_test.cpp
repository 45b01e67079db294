// The listing line, the comment lookup and the detail report on jobs built by hand, for the
// cases that no file on disk produces: no entry, no name, no entry numbered 1, any version.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "job/job_records.h"
#include "lumidex/listing/printing.h"
#include "support/captured_output.h"

namespace {

// A job holding one finished entry, built without reading a file.
struct HandJob {
    explicit HandJob(const char* name, FileKind kind, uint16_t id = 1) {
        job = CreateJob();
        entry = NewFileEntry(name, nullptr);
        entry->kind = kind;
        entry->major = 2;
        entry->minor = 1;
        entry->id = id;
        entry->countedSize = 1234;
        ListAddHead(&job->finishedFiles, entry);
        job->printedSize = 1000;
    }
    ~HandJob() { DestroyJob(job); }
    CommentRecord* Add(KeywordCode code, const std::string& line, uint16_t file_id) {
        CommentRecord* record = NewCommentRecord(line.data(), static_cast<int16_t>(line.size()));
        record->code = code;
        record->fileId = file_id;
        ListAddTail(&job->comments, record);
        return record;
    }
    Job* job;
    FileEntry* entry;
};

TEST(PrintListingLine, NoEntryPrintsNothing) {
    HandJob hand("A.PS", KindConformingPostScript);
    EXPECT_EQ(
        Printed([&](FILE* out) { EXPECT_EQ(PrintListingLineTo(out, nullptr, hand.job), -1); }), "");
}

TEST(PrintListingLine, VersionsAndMissingName) {
    struct Row {
        int16_t major, minor;
        const char* version;
    };
    for (const Row& row : {Row{2, 1, "2.1"}, Row{1, 0, "1.0"}, Row{3, 10, "3.10"}, Row{0, 5, "?.?"},
                           Row{-1, -1, "?.?"}, Row{2, -1, "?.?"}}) {
        HandJob hand("dir/A.PS", KindBinaryEps);
        hand.entry->major = row.major;
        hand.entry->minor = row.minor;
        EXPECT_EQ(Printed([&](FILE* out) { PrintListingLineTo(out, hand.entry, hand.job); }),
                  std::string("---eb-- ") + row.version + "     1234          A.PS\n");
    }
    HandJob nameless("X", KindUnknown);
    std::free(nameless.entry->name);
    nameless.entry->name = nullptr;
    EXPECT_EQ(Printed([&](FILE* out) { PrintListingLineTo(out, nameless.entry, nameless.job); }),
              "??????? 2.1     1234  Unknown\n");
}

TEST(FindCommentRecord, FirstOfTheCodeAndOfTheFile) {
    HandJob hand("A.PS", KindConformingPostScript, 7);
    CommentRecord* other = hand.Add(KeywordTitle, "%%Title: Other file\n", 8);
    CommentRecord* first = hand.Add(KeywordTitle, "%%Title: First\n", 7);
    hand.Add(KeywordTitle, "%%Title: Second\n", 7);
    EXPECT_EQ(FindCommentRecord(hand.job, KeywordTitle, hand.entry), first);
    EXPECT_EQ(FindCommentRecord(hand.job, KeywordTitle, nullptr), other);
    EXPECT_EQ(FindCommentRecord(hand.job, KeywordCreator, hand.entry), nullptr);
}

TEST(PrintFileReport, QueryLinesInCodeOrderAndUntokenisableRecords) {
    HandJob hand("C:\\Q\\ASK.PS", KindQuery);
    hand.Add(KeywordEndQuery, "%%?EndQuery: done\r\n", 1);
    hand.Add(KeywordBeginQuery, "%%?BeginQuery: memory\r\n", 1);
    hand.Add(KeywordBeginQuery, "%%?BeginQuery: second, not shown\r\n", 1);
    hand.Add(KeywordBeginPrinterQuery, "%%?BeginPrinterQuery\n", 1);
    hand.Add(KeywordTitle, "not a comment line\n", 1); // a stored line without keyword is left out
    EXPECT_EQ(Printed([&](FILE* out) { PrintFileReportTo(out, hand.job); }),
              "\nFileName    : C:\\Q\\ASK.PS\n"
              "FileType    : Query\n"
              "    %%?BeginQuery: memory\n"
              "        %%?EndQuery: done\n"
              "    %%?BeginPrinterQuery \n"
              "\n"
              "FileLength  : 1000\n\n");
}

// Without the run's first file the report names no file, shows the type as unknown, and
// still gives the job's comments and length.
TEST(PrintFileReport, NoEntryNumberedOne) {
    HandJob hand("B.PS", KindConformingPostScript, 2);
    hand.Add(KeywordTitle, "%%Title: Found anyway\n", 2);
    EXPECT_EQ(Printed([&](FILE* out) { PrintFileReportTo(out, hand.job); }),
              "\nFileName    : Unknown File\n"
              "FileType    : Unknown\n"
              "\n"
              "Title       : Found anyway\n"
              "FileLength  : 1000\n\n");
}

} // namespace
