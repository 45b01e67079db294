// The scanner over real sparse files past 2 GiB: a binary section of 3 GiB is skipped by its
// byte count, and the sizes and positions after it are the file's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/scanner.h"
#include "job_fixtures.h"
#include "support/sparse_file.h"
#include "support/temp_folder.h"

namespace {

class ScannerLargeFiles : public JobSettingsTest {};

TEST_F(ScannerLargeFiles, BinarySectionOfThreeGibibytesIsSkipped) {
    TempFolder folder;
    const std::string head = "%!PS-Adobe-3.0\n%%Title: Big\n%%BeginBinary: 3221225472\n";
    const std::string dataEnd = "\n%%For: inside the binary\n"; // must not be recorded
    const std::string after = "%%EndBinary\n%%Trailer\n%%Pages: 1\n";
    const int64_t afterData = static_cast<int64_t>(head.size()) + 3 * GiB;
    const int64_t size = afterData + static_cast<int64_t>(after.size());
    const std::string path = folder.PathOf("binary.ps");
    if (!WriteSparseFile(path, head, size, dataEnd + after))
        GTEST_SKIP() << NoSparseFiles(folder.PathOf(""));

    Job* job = ScanJob(path.c_str());
    ASSERT_NE(job, nullptr);
    auto* file = static_cast<FileEntry*>(ListNth(&job->finishedFiles, 0));
    EXPECT_EQ(file->kind, KindConformingPostScript);
    EXPECT_EQ(file->countedSize, size);
    EXPECT_EQ(job->printedSize, size);
    std::vector<int> codes;
    std::vector<int64_t> positions;
    for (ListNode* n = ListNth(&job->comments, 0); n; n = ListNext(&job->comments, n)) {
        codes.push_back(static_cast<CommentRecord*>(n)->code);
        positions.push_back(static_cast<CommentRecord*>(n)->position);
    }
    EXPECT_EQ(codes, (std::vector<int>{KeywordTitle, KeywordBeginBinary, KeywordEndBinary,
                                       KeywordTrailer, KeywordPages}));
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_EQ(positions[2], afterData);
    EXPECT_EQ(positions[4], size - 11);
    DestroyJob(job);
}

} // namespace
