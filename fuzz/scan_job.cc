// Fuzz target: ScanJob over a whole arbitrary file (or standard input), then its listing line
// and detail report. The scan must account for every byte (the counted size is the file's length
// for the kinds read by lines), keep only records whose text is the file's line at their
// position, count every recorded line by its code and the kept records' memory, and destroy
// cleanly; the printing must survive whatever the records hold.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "job/job_settings.h"
#include "job/keywords.h"
#include "job/scanner.h"
#include "lumidex/listing/printing.h"
#include "stdin_input.h"

namespace {

FILE* null_output() {
    static FILE* out = std::fopen("/dev/null", "w");
    return out;
}

void check_job(const Job* job, const FileEntry* entry, const std::string& file) {
    const auto length = static_cast<int64_t>(file.size());
    FUZZ_CHECK(ListCount(&job->openFiles) == 0 && ListCount(&job->finishedFiles) == 1);
    FUZZ_CHECK(entry->stream == nullptr && entry->kind >= 0 && entry->kind < FileKindCount);
    const bool by_lines =
        entry->kind != KindUnknown && entry->kind != KindBinaryEps && entry->kind != KindPackedFont;
    // A font is sized at twice its length on its first read, unless that read brings nothing.
    if (entry->kind == KindPackedFont)
        FUZZ_CHECK(entry->countedSize == 2 * length || entry->countedSize == 0);
    else
        FUZZ_CHECK(entry->countedSize == (entry->kind == KindBinaryEps ? 0 : length));
    FUZZ_CHECK(job->printedSize >= 0 && job->printedSize <= entry->countedSize);
    FUZZ_CHECK(job->warningCount == entry->warningCount);
    if (!by_lines) FUZZ_CHECK(ListCount(&job->comments) == 0);
    std::array<int64_t, HighestKeywordCode + 1> kept{};
    int64_t memory = 0;
    for (const ListNode* node = ListNth(&job->comments, 0); node;
         node = ListNext(&job->comments, node)) {
        const auto* record = static_cast<const CommentRecord*>(node);
        FUZZ_CHECK(record->fileId == entry->id && record->depth == 1);
        FUZZ_CHECK(record->code > NoKeyword && KeywordText(record->code) != nullptr);
        FUZZ_CHECK(record->length > 0 && record->length <= 256 &&
                   record->text[record->length] == 0);
        FUZZ_CHECK(record->position >= 0 && record->position + record->length <= length);
        FUZZ_CHECK(std::memcmp(record->text, file.data() + record->position, record->length) == 0);
        FUZZ_CHECK(record->code <= HighestKeywordCode && entry->tally.held[record->code]);
        kept[record->code] += 1;
        memory += static_cast<int64_t>(sizeof(CommentRecord)) + record->length + 1;
    }
    FUZZ_CHECK(job->recordMemory == memory);
    for (int code = NoKeyword; code <= HighestKeywordCode; ++code) {
        FUZZ_CHECK(entry->tally.held[code] == (kept[code] > 0));
        FUZZ_CHECK(entry->tally.lines[code] >= kept[code]);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The printing of ListForEach's callback goes to standard output.
    if (!std::freopen("/dev/null", "w", stdout)) fuzz_fail("stdout to /dev/null");
    stdin_from_memory_file();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    const uint8_t flags = input.control.byte();
    std::string file(reinterpret_cast<const char*>(input.file), input.file_size);
    const bool from_stdin = flags & 4;
    const std::string& file_path = memory_file(input.file, input.file_size);
    if (from_stdin) rewind_stdin();
    const std::string path = from_stdin ? "stdin" : file_path;

    // The front end's settings, warnings and the byte count of unknown files as the input says.
    JobCheckDuplicates = 1;
    JobNestingLimit = 1;
    JobShowWarnings = flags & 1;
    JobCountUnknownBytes = (flags >> 1) & 1;
    Job* job = ScanJobTo(path.c_str(), null_output(), null_output());
    if (!job) { // only a packed font fails to open: one whose first segment is no font, or any
                // on standard input, since a font is opened by its name
        FUZZ_CHECK(file.size() >= 2 && static_cast<uint8_t>(file[0]) == 0x80);
        FUZZ_CHECK(file[1] == 1 || (from_stdin && file[1] >= 1 && file[1] <= 3));
        return 0;
    }
    auto* entry = static_cast<FileEntry*>(ListNth(&job->finishedFiles, 0));
    FUZZ_CHECK(entry != nullptr);
    check_job(job, entry, file);

    // The report looks for the run's first file: make this one it, records included.
    entry->id = 1;
    for (ListNode* node = ListNth(&job->comments, 0); node; node = ListNext(&job->comments, node))
        static_cast<CommentRecord*>(node)->fileId = 1;
    FUZZ_CHECK(ListForEach(&job->finishedFiles, PrintListingLine, job) == 1);
    PrintFileReport(job);
    FUZZ_CHECK(PrintListingLineTo(null_output(), nullptr, job) == -1);
    FUZZ_CHECK(DestroyJob(job) == 0);
    return 0;
}
