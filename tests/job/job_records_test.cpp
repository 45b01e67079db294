// Tests of the job's records and errors: error names and the last error, comment records in
// one allocation, file ids over several jobs, the loop, nesting and duplicate checks of
// AddFileToJob, and that every failing path closes what it opened.
#include <gtest/gtest.h>

#include <cstring>

#include "job/job_errors.h"
#include "job/job_records.h"
#include "job/job_settings.h"
#include "job_fixtures.h"
#include "stream/stream.h"
#include "support/packed_font.h"
#include "support/temp_folder.h"

namespace {

TEST(JobErrors, NamesAndTheLastError) {
    // Indexed by the negated code: -2 gives names[2], "MemoryAllocationFailure". A new error code
    // needs its name at the matching place.
    const char* names[] = {"NoError",
                           "UndefinedError",
                           "MemoryAllocationFailure",
                           "FileOpenFailure",
                           "FontNotFound",
                           "ProcSetNotFound",
                           "InternalNameError",
                           "InvalidFileType",
                           "EndlessParsingLoop",
                           "NestingLimitExceeded",
                           "UnsupportedFileType"};
    for (int code = 0; code >= -10; --code)
        EXPECT_STREQ(JobErrorName(static_cast<ErrorCode>(code)), names[-code]);
    // Values just outside the range on both sides, and the lowest 16-bit one, must give the
    // fallback name instead of reading past the table.
    for (int code : {1, 5, -11, -32768})
        EXPECT_STREQ(JobErrorName(static_cast<ErrorCode>(code)), "UnknownError") << code;

    SetJobError(FileOpenFailure);
    // Taking the error also clears it, which is why the second call gives NoError. Code that needs
    // the error twice has to keep it, as APathThatCannotBeOpened does.
    EXPECT_EQ(TakeJobError(), FileOpenFailure);
    EXPECT_EQ(TakeJobError(), NoError);
}

TEST(JobErrors, SettingsStartAsDocumented) {
    // Nothing in this test binary changes them without restoring them.
    EXPECT_EQ(JobCheckDuplicates, 1);
    EXPECT_EQ(JobCountUnknownBytes, 0);
    EXPECT_EQ(JobNestingLimit, 15);
    EXPECT_EQ(JobShowWarnings, 0);
}

TEST(CommentRecords, HoldACopyOfTheLineInOneAllocation) {
    // The array is longer than the record: "%%Title: x" has 10 bytes and its CR LF makes 12, so
    // GARBAGE must not be copied.
    const char line[] = "%%Title: x\r\nGARBAGE";
    // The count is raised before it is compared, so it is never 0 and no allocation fails; the
    // object only counts.
    FailingAllocation counting(0);
    CommentRecord* record = NewCommentRecord(line, 12);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(FailingAllocation::made, 1);
    EXPECT_EQ(record->length, 12);
    // Compares 13 bytes, one more than the length, to prove that the copy ends in a NUL which
    // length leaves out.
    EXPECT_EQ(std::string(record->text, 13), std::string("%%Title: x\r\n\0", 13));
    EXPECT_EQ(record->code, NoKeyword);
    EXPECT_EQ(record->fileId, 0);
    EXPECT_EQ(record->position, 0);
    EXPECT_EQ(record->next, nullptr);
    EXPECT_EQ(FreeCommentRecord(record), 0);

    // A length of 0 is valid and gives an empty text, not a null record.
    CommentRecord* empty = NewCommentRecord(line, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->text, "");
    EXPECT_EQ(FreeCommentRecord(empty), 0);
    EXPECT_EQ(FreeCommentRecord(nullptr), -1);
}

TEST(CommentRecords, AllocationFailureSetsTheError) {
    FailingAllocation failing(1);
    EXPECT_EQ(NewCommentRecord("%%EOF\n", 6), nullptr);
    EXPECT_EQ(TakeJobError(), MemoryAllocationFailure);
}

TEST(FileEntries, IdsRunOverTheWholeRunAndNamesAreCopied) {
    std::string path = "first.ps";
    FileEntry* first = NewFileEntry(path.c_str(), nullptr);
    // A job created between the two entries shows that ids come from one counter shared by all
    // jobs.
    Job* other = CreateJob();
    FileEntry* second = NewFileEntry("second.ps", nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, first->id + 1);
    // Overwrites the caller's string in place; an entry that had kept the pointer would now read
    // "Xirst.ps".
    path[0] = 'X';
    EXPECT_STREQ(first->name, "first.ps");
    EXPECT_EQ(first->kind, KindUnknown);
    EXPECT_EQ(first->fontName, nullptr);
    EXPECT_EQ(first->lastCode, NoKeyword);
    EXPECT_EQ(DestroyFileEntry(first), 0);
    EXPECT_EQ(DestroyFileEntry(second), 0);
    EXPECT_EQ(DestroyFileEntry(nullptr), -1);
    EXPECT_EQ(DestroyJob(other), 0);
    EXPECT_EQ(DestroyJob(nullptr), -1);
}

TEST(FileEntries, NameThatCannotBeCopiedLeavesTheEntry) {
    FailingAllocation failing(2); // the entry first, then its name
    FileEntry* entry = NewFileEntry("a.ps", nullptr);
    // Only the name is lost: the entry itself is returned, so callers must expect a null name, and
    // DestroyFileEntry accepts one.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, nullptr);
    DestroyFileEntry(entry);
}

TEST(Jobs, CreateJobGivesAnEmptyJobWithDefaults) {
    Job* job = CreateJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(ListCount(&job->comments), 0);
    EXPECT_EQ(ListCount(&job->openFiles), 0);
    EXPECT_EQ(ListCount(&job->finishedFiles), 0);
    // A plain CreateJob does not take over the JobCheckDuplicates setting, which starts at 1;
    // OpenJob sets the field from its argument.
    EXPECT_EQ(job->checkDuplicates, 0);
    EXPECT_EQ(job->nestingLimit, 15);
    EXPECT_GT(job->openedAt, 0);
    EXPECT_EQ(job->scannedAt, job->openedAt);
    DestroyJob(job);
    FailingAllocation failing(1);
    // Clears whatever an earlier test left, so that the NoError below says something about
    // CreateJob.
    SetJobError(NoError);
    EXPECT_EQ(CreateJob(), nullptr);
    EXPECT_EQ(TakeJobError(), NoError); // CreateJob sets no error itself
}

class AddFile : public JobSettingsTest {
  protected:
    // Must stay declared before the two paths: members are initialised in this order, and both
    // files are written into the folder.
    TempFolder folder;
    std::string a = folder.Write("a.ps", "%!PS-Adobe-2.0\r\n%%Title: A\r\n");
    std::string b = folder.Write("b.ps", "%!\r\nshowpage\r\n");

    // Moves the job's current file to its finished files, as the scanner does.
    static FileEntry* Finish(Job* job, int32_t countedSize) {
        // The current file is the head of the open list. Its size is added to the job's total, and
        // the stream pointer is cleared after closing so that destroying the entry does not close
        // it twice. The entry returned still belongs to the job.
        auto* entry = static_cast<FileEntry*>(ListRemoveHead(&job->openFiles));
        entry->countedSize = countedSize;
        job->printedSize += countedSize;
        stream_close(entry->stream);
        entry->stream = nullptr;
        ListAddHead(&job->finishedFiles, entry);
        return entry;
    }
};

TEST_F(AddFile, OpenJobTakesKindAndVersionFromTheStream) {
    // The arguments after the path are the duplicate check and the nesting limit, both kept per
    // job.
    Job* job = OpenJob(a.c_str(), 1, 15);
    ASSERT_NE(job, nullptr);
    auto* entry = static_cast<FileEntry*>(ListNth(&job->openFiles, 0));
    EXPECT_STREQ(entry->name, a.c_str());
    EXPECT_EQ(entry->kind, KindConformingPostScript);
    EXPECT_EQ(entry->major, 2);
    EXPECT_EQ(entry->minor, 0);
    EXPECT_EQ(entry->fontName, nullptr);
    EXPECT_NE(entry->stream, nullptr);
    EXPECT_EQ(job->checkDuplicates, 1);
    EXPECT_EQ(job->distinctFiles, 1);
    DestroyJob(job);
}

TEST_F(AddFile, NestingLimitCountsTheOpenFiles) {
    SetJobError(NoError);
    // The first file counts against the limit too, so a limit of 0 refuses even that one, while 1
    // allows it and nothing nested in it.
    EXPECT_EQ(OpenJob(a.c_str(), 1, 0), nullptr);
    EXPECT_EQ(TakeJobError(), NestingLimitExceeded);

    Job* job = OpenJob(a.c_str(), 1, 1);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(AddFileToJob(job, b.c_str()), nullptr);
    EXPECT_EQ(TakeJobError(), NestingLimitExceeded);
    job->nestingLimit = 2;
    FileEntry* nested = AddFileToJob(job, b.c_str());
    ASSERT_NE(nested, nullptr);
    // AddFileToJob counts the file but does not link its entry. The caller has to add it to the
    // open files, after which DestroyJob frees it, or destroy it itself.
    ListAddHead(&job->openFiles, nested);
    EXPECT_EQ(job->distinctFiles, 2);
    DestroyJob(job);
}

TEST_F(AddFile, AFileMayNotBringItselfIn) {
    Job* job = OpenJob(a.c_str(), 1, 15);
    ASSERT_NE(job, nullptr);
    std::string shouting = a;
    for (char& c : shouting)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Names of open files are compared without regard to ASCII case. Where file names are case
    // sensitive this path does not exist, so getting the loop error shows that the check comes
    // before the opening.
    EXPECT_EQ(AddFileToJob(job, shouting.c_str()), nullptr);
    EXPECT_EQ(TakeJobError(), EndlessParsingLoop);
    // A longer or shorter name is another file.
    EXPECT_EQ(AddFileToJob(job, (a + "x").c_str()), nullptr);
    EXPECT_EQ(TakeJobError(), FileOpenFailure);
    DestroyJob(job);
}

TEST_F(AddFile, DuplicatesOfFinishedFilesCountTheirSizeAgain) {
    Job* job = OpenJob(a.c_str(), 1, 15);
    ASSERT_NE(job, nullptr);
    const uint16_t firstId = Finish(job, 500)->id;
    // A stale error is planted because a duplicate returns null just as a failure does. Only the
    // error, reset to NoError, tells the two apart.
    SetJobError(FileOpenFailure);
    EXPECT_EQ(AddFileToJob(job, a.c_str()), nullptr);
    EXPECT_EQ(TakeJobError(), NoError);
    // The 500 bytes of the finished file are added again without reading it: 500 + 500.
    EXPECT_EQ(job->printedSize, 1000);
    EXPECT_EQ(job->distinctFiles, 1);

    // Another job, without the duplicate check: the same file is made a new entry.
    Job* again = OpenJob(a.c_str(), 0, 15);
    ASSERT_NE(again, nullptr);
    const uint16_t secondId = Finish(again, 500)->id;
    FileEntry* reread = AddFileToJob(again, a.c_str());
    ASSERT_NE(reread, nullptr);
    // The duplicate in the first job used up no id, so the next entry follows directly.
    EXPECT_EQ(secondId, firstId + 1);
    EXPECT_EQ(reread->id, secondId + 1);
    // Even without the duplicate check a name already finished is not counted as another distinct
    // file, and its size is added only when the entry is finished.
    EXPECT_EQ(again->distinctFiles, 1);
    EXPECT_EQ(again->printedSize, 500);
    DestroyFileEntry(reread);
    DestroyJob(again);
    DestroyJob(job);
}

TEST_F(AddFile, APathThatCannotBeOpened) {
    EXPECT_EQ(OpenJob(folder.PathOf("missing.ps").c_str(), 1, 15), nullptr);
    const ErrorCode error = TakeJobError();
    EXPECT_EQ(error, FileOpenFailure);
    EXPECT_STREQ(JobErrorName(error), "FileOpenFailure");
    // A null path is reported like a file that cannot be opened.
    EXPECT_EQ(OpenJob(nullptr, 1, 15), nullptr);
    EXPECT_EQ(TakeJobError(), FileOpenFailure);
}

TEST_F(AddFile, APackedFontGetsItsNameAtOpenTime) {
    const std::string font = folder.Write("font.pfb", PackedFont("Foo-Bold", 40));
    Job* job = OpenJob(font.c_str(), 1, 15);
    ASSERT_NE(job, nullptr);
    auto* entry = static_cast<FileEntry*>(ListNth(&job->openFiles, 0));
    EXPECT_EQ(entry->kind, KindPackedFont);
    EXPECT_EQ(entry->major, 1);
    EXPECT_EQ(entry->minor, 0);
    // Nothing has been scanned yet, so the name must have been read while the file was being
    // opened.
    EXPECT_STREQ(entry->fontName, "Foo-Bold");
    DestroyJob(job);
}

// Every failure closes what it opened: no descriptor stays open, nothing leaks (the sanitizer
// build checks the memory).
TEST_F(AddFile, FailuresAndDestroyCloseTheStreams) {
    const int before = OpenDescriptors();
    {
        // The inner scope matters: its end puts the normal allocator back before the next case
        // starts its own count.
        FailingAllocation failing(2); // the job, then the file entry
        EXPECT_EQ(OpenJob(a.c_str(), 1, 15), nullptr);
        EXPECT_EQ(TakeJobError(), MemoryAllocationFailure);
    }
    EXPECT_EQ(OpenDescriptors(), before);
    {
        FailingAllocation failing(1);
        EXPECT_EQ(OpenJob(a.c_str(), 1, 15), nullptr);
        // CreateJob sets no error of its own, so this one has to come from OpenJob.
        EXPECT_EQ(TakeJobError(), MemoryAllocationFailure);
    }
    Job* job = OpenJob(a.c_str(), 1, 15); // its file still open
    ASSERT_NE(job, nullptr);
    // The job keeps its current file open, which gives exactly one descriptor more until
    // DestroyJob closes it.
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_EQ(DestroyJob(job), 0);
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
