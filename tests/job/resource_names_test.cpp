// Tests of the resource comments' table and of the font names gathered while a file is read:
// the table only behind its setting, every comment form with continuations and "(atend)", the
// record budget that must not matter, and the bound on distinct names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/resource_keywords.h"
#include "job/resource_names.h"
#include "job/scanner.h"
#include "support/captured_output.h"
#include "support/temp_folder.h"

namespace {

using Names = std::vector<std::string>;

struct Gathered {
    Names needed;
    Names supplied;
    bool complete = true;
};

JobSettings Asking(int16_t table, int16_t gather) {
    JobSettings settings;
    settings.resourceComments = table;
    settings.gatherResourceNames = gather;
    return settings;
}

Names InOrder(const ResourceNameList& list) {
    Names names;
    for (const std::string* name : list.inOrder)
        names.push_back(*name);
    return names;
}

// Scans the text and returns the job; the caller destroys it.
Job* Scan(const TempFolder& folder, const std::string& text, const JobSettings& settings) {
    CapturedOutput out;
    return ScanJobTo(folder.Write("job.ps", text).c_str(), settings, out.File(), out.File());
}

const FileEntry* FileOf(const Job* job) {
    return static_cast<const FileEntry*>(ListNth(&job->finishedFiles, 0));
}

Gathered GatherFrom(const std::string& text) {
    TempFolder folder("resources");
    Job* job = Scan(folder, text, Asking(1, 1));
    EXPECT_NE(job, nullptr);
    Gathered gathered;
    if (job == nullptr) return gathered;
    if (const ResourceNames* names = FileOf(job)->resourceNames) {
        gathered = {InOrder(names->neededFonts), InOrder(names->suppliedFonts),
                    names->neededFonts.complete && names->suppliedFonts.complete};
    }
    DestroyJob(job);
    return gathered;
}

std::vector<int> CodesOf(const Job* job) {
    std::vector<int> codes;
    for (const ListNode* n = ListNth(&job->comments, 0); n; n = ListNext(&job->comments, n))
        codes.push_back(static_cast<const CommentRecord*>(n)->code);
    return codes;
}

TEST(ResourceKeywords, TableFillsAFreeRangeAndRoundTrips) {
    for (const KeywordEntry& entry : ResourceKeywords) {
        EXPECT_GE(entry.code, FirstResourceCode);
        EXPECT_LE(entry.code, LastResourceCode);
        EXPECT_EQ(ResourceKeywordCodeOf(entry.text), entry.code) << entry.text;
        EXPECT_STREQ(ResourceKeywordText(entry.code), entry.text);
        // The classic tables know neither the text nor the code.
        EXPECT_EQ(KeywordCodeOf(entry.text), UnknownKeyword) << entry.text;
        EXPECT_EQ(KeywordText(entry.code), nullptr) << entry.code;
    }
    EXPECT_EQ(ResourceKeywordCodeOf("BeginResource"), UnknownKeyword); // the colon counts
    EXPECT_EQ(ResourceKeywordCodeOf(nullptr), NullKeywordText);
    EXPECT_EQ(ResourceKeywordText(KeywordTitle), nullptr);
}

// Without the setting a resource comment is an unknown keyword, as it always was: a warning
// and no record. With it, a record without a warning, since the comments are conventional.
TEST(ResourceKeywords, RecognisedOnlyBehindTheSetting) {
    TempFolder folder("table");
    const std::string text = "%!\n%%LanguageLevel: 2\n%%HiResBoundingBox: 0 0 1.5 2\n"
                             "%%BeginResource: font F\n%%EndResource\n";
    Job* classic = Scan(folder, text, Asking(0, 0));
    ASSERT_NE(classic, nullptr);
    EXPECT_TRUE(CodesOf(classic).empty());
    EXPECT_EQ(FileOf(classic)->warningCount, 4);
    EXPECT_EQ(FileOf(classic)->resourceNames, nullptr);
    DestroyJob(classic);

    Job* newer = Scan(folder, text, Asking(1, 0));
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(CodesOf(newer), (std::vector<int>{KeywordLanguageLevel, KeywordHiResBoundingBox,
                                                KeywordBeginResource, KeywordEndResource}));
    EXPECT_EQ(FileOf(newer)->warningCount, 0);
    EXPECT_EQ(FileOf(newer)->resourceNames, nullptr); // gathering is a setting of its own
    DestroyJob(newer);
}

TEST(ResourceNames, EveryFontCommentFormInOrderOfFirstMention) {
    const Gathered gathered = GatherFrom("%!PS-Adobe-3.0\n"
                                         "%%DocumentFonts: Times-Roman Courier\n"
                                         "%%+ Helvetica\n"
                                         "%%DocumentNeededFonts: (atend)\n"
                                         "%%DocumentNeededResources: font Symbol\n"
                                         "%%+ procset Tools 1 0\n"
                                         "%%+ Palatino\n"           // a procedure set's word
                                         "%%+ font Optima Futura\n" // fonts again
                                         "%%DocumentSuppliedResources: font Embedded\n"
                                         "%%+ procset Prolog 1 0 font Boxed\n"
                                         "%%DocumentSuppliedFonts: OldStyle\n"
                                         "%%EndComments\n"
                                         "%%BeginResource: font Embedded\n"
                                         "%%EndResource\n"
                                         "%%BeginResource: procset Another 1 0\n"
                                         "%%EndResource\n"
                                         "%%Page: 1 1\n"
                                         "%%PageFonts: Courier Garamond\n"
                                         "%%IncludeFont: Bodoni\n"
                                         "%%IncludeResource: font Univers\n"
                                         "%%IncludeResource: file notes.ps\n"
                                         "%%PageSuppliedFonts: Inline\n"
                                         "%%Trailer\n"
                                         "%%DocumentNeededFonts: Late\n"
                                         "%%+ Later\n"
                                         "%%EOF\n");
    EXPECT_EQ(gathered.needed, (Names{"Times-Roman", "Courier", "Helvetica", "Symbol", "Optima",
                                      "Futura", "Garamond", "Bodoni", "Univers", "Late", "Later"}));
    EXPECT_EQ(gathered.supplied, (Names{"Embedded", "Boxed", "OldStyle", "Inline"}));
    EXPECT_TRUE(gathered.complete);
}

// An exit-server job downloading a font supplies it; reading stops at its BeginFont comment.
TEST(ResourceNames, DownloadedFontAndNothingForAFileWithoutFonts) {
    const Gathered font = GatherFrom("%!PS-Adobe-3.0 ExitServer\n%%BeginFont: Download Printer\n"
                                     "%%IncludeFont: NeverRead\n");
    EXPECT_EQ(font.needed, Names{});
    EXPECT_EQ(font.supplied, Names{"Download"});
    const Gathered none = GatherFrom("%!PS-Adobe-3.0\n%%Title: No fonts\n%%+ Continued\n");
    EXPECT_EQ(none.needed, Names{});
    EXPECT_EQ(none.supplied, Names{});
}

// Past the record budget a line of a code its file already holds keeps no record, but its
// names are gathered all the same.
TEST(ResourceNames, GatheredPastTheRecordBudget) {
    std::string text = "%!PS-Adobe-3.0\n%%IncludeFont: Early\n";
    const std::string filler = "%%Title: " + std::string(230, 'x') + "\n";
    while (text.size() < (JobRecordBudget * 3) / 2)
        text += filler;
    text += "%%IncludeFont: Late\n%%IncludeResource: font Latest\n";
    TempFolder folder("budget");
    Job* job = Scan(folder, text, Asking(1, 1));
    ASSERT_NE(job, nullptr);
    const FileEntry* file = FileOf(job);
    EXPECT_GT(job->recordMemory, JobRecordBudget);
    EXPECT_EQ(file->tally.lines[KeywordIncludeFont], 2);
    int includeRecords = 0;
    for (const ListNode* n = ListNth(&job->comments, 0); n; n = ListNext(&job->comments, n))
        includeRecords += static_cast<const CommentRecord*>(n)->code == KeywordIncludeFont;
    EXPECT_EQ(includeRecords, 1);
    ASSERT_NE(file->resourceNames, nullptr);
    EXPECT_EQ(InOrder(file->resourceNames->neededFonts), (Names{"Early", "Late", "Latest"}));
    DestroyJob(job);
}

TEST(ResourceNames, AtMostTheLimitOfDistinctNames) {
    std::string text = "%!PS-Adobe-3.0\n";
    for (std::size_t i = 0; i < ResourceNameLimit; ++i)
        text += "%%IncludeFont: F" + std::to_string(i) + "\n";
    text += "%%IncludeFont: F0\n"; // known already: the list is still complete
    const Gathered full = GatherFrom(text);
    EXPECT_EQ(full.needed.size(), ResourceNameLimit);
    EXPECT_TRUE(full.complete);

    const Gathered over = GatherFrom(text + "%%IncludeFont: OneTooMany\n");
    EXPECT_EQ(over.needed.size(), ResourceNameLimit);
    EXPECT_EQ(over.needed.back(), "F" + std::to_string(ResourceNameLimit - 1));
    EXPECT_FALSE(over.complete);
}

} // namespace
