// The detail report of a scanned file: name, type, the lines of its kind, the values of its
// Title, For, Creator, CreationDate and Pages comments, and its printed length.
#include <array>
#include <cinttypes>
#include <cstring>

#include "lumidex/listing/comment_value.h"
#include "lumidex/listing/kind_display.h"
#include "lumidex/listing/printing.h"
#include "lumidex/listing/terminal_text.h"

namespace {

// The report is about the run's first file, the one the job library numbered 1.
const FileEntry* ReportEntry(const Job* job) {
    const OrderedList* files = &job->finishedFiles;
    for (const ListNode* node = ListNth(files, 0); node != nullptr; node = ListNext(files, node)) {
        const auto* entry = static_cast<const FileEntry*>(node);
        if (entry->id == 1) return entry;
    }
    return nullptr;
}

void PrintQueryLines(FILE* out, const Job* job, const FileEntry* entry, bool mask) {
    std::string shownKeyword;
    std::string shownRest;
    TokenBuffer tokens;
    for (KeywordCode code = FirstQueryCode; code <= LastQueryCode; ++code) {
        const CommentValue query = FindCommentValue(job, code, entry, &tokens);
        if (query.keyword == nullptr) continue;
        const char* indent = std::strncmp(query.keyword, "?End", 4) == 0 ? "        " : "    ";
        std::fprintf(out, "%s%%%%%s", indent, Displayed(query.keyword, mask, shownKeyword));
        std::fprintf(out, " %s\n", Displayed(query.rest, mask, shownRest));
    }
}

struct ReportedComment {
    KeywordCode code;
    const char* format;
};

constexpr std::array<ReportedComment, 5> reportedComments = {{
    {KeywordTitle, "Title       : %s\n"},
    {KeywordFor, "For         : %s\n"},
    {KeywordCreator, "Creator     : %s\n"},
    {KeywordCreationDate, "CreationDate: %s\n"},
    {KeywordPages, "Pages       : %s\n"},
}};

} // namespace

void PrintFileReportTo(FILE* out, const Job* job, bool mask) {
    std::string shown;
    TokenBuffer tokens;
    const FileEntry* entry = ReportEntry(job);
    // Without the run's first file the report still shows the job: its type is unknown, and
    // the comments and length are the job's whatever file they came from.
    const KindDisplay& display = DisplayOfKind(entry != nullptr ? entry->kind : KindUnknown);

    const char* name = entry == nullptr         ? "Unknown File"
                       : entry->name != nullptr ? entry->name
                                                : "Unknown";
    std::fprintf(out, "\nFileName    : %s\n", Displayed(name, mask, shown));
    std::fprintf(out, "FileType    : %s\n", display.name);
    switch (display.reported) {
    case ReportedLines::None:
        break;
    case ReportedLines::ProcSet:
        if (const char* procset = FindCommentValue(job, display.describedBy, entry, &tokens).rest)
            std::fprintf(out, "    ProcSet : %s\n", Displayed(procset, mask, shown));
        break;
    case ReportedLines::Queries:
        PrintQueryLines(out, job, entry, mask);
        break;
    case ReportedLines::FontName: // only a kind taken from an entry has this row
        if (entry->fontName != nullptr)
            std::fprintf(out, "   FontName : %s\n", Displayed(entry->fontName, mask, shown));
        break;
    }
    std::fputs("\n", out);

    for (const ReportedComment& comment : reportedComments)
        if (const char* value = FindCommentValue(job, comment.code, entry, &tokens).rest)
            std::fprintf(out, comment.format, Displayed(value, mask, shown));
    std::fprintf(out, "FileLength  : %" PRId64 "\n", job->printedSize);
    std::fputs("\n", out);
}

void PrintFileReport(const Job* job) {
    PrintFileReportTo(stdout, job);
}
