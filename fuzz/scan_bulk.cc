// Fuzz target: ScanJob's bulk reading against its line-by-line reference over a whole arbitrary
// file, or the same bytes on standard input: the same records (code, position, length, depth,
// warnings, text), sizes, counts and tallies, the same kind and font name, the same warnings
// printed. Pads put the file's own bytes at the edges of the reader's buffer and mapped windows.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "job/scanner.h"
#include "stdin_input.h"

namespace {

void append(std::string* text, const char* format, auto... values) {
    char line[128];
    std::snprintf(line, sizeof line, format, values...);
    *text += line;
}

// Everything the job holds, as text, with what the scan printed.
std::string describe(const Job* job, const char* printed, size_t printed_size) {
    std::string text(printed, printed_size);
    if (job == nullptr) return text + "no job";
    append(&text, "printed %" PRId64 " warnings %u depth %u memory %" PRId64 "\n", job->printedSize,
           job->warningCount, job->maxDepth, job->recordMemory);
    for (const ListNode* n = ListNth(&job->finishedFiles, 0); n;
         n = ListNext(&job->finishedFiles, n)) {
        const auto* file = static_cast<const FileEntry*>(n);
        append(&text, "kind %d %d.%d counted %" PRId64 " last %d warnings %u font ", file->kind,
               file->major, file->minor, file->countedSize, file->lastCode, file->warningCount);
        text += file->fontName != nullptr ? file->fontName : "-";
        for (int code = 0; code <= HighestKeywordCode; ++code)
            if (file->tally.lines[code] != 0 || file->tally.held[code])
                append(&text, " %d:%" PRId64 "%s", code, file->tally.lines[code],
                       file->tally.held[code] ? "h" : "");
        text += "\n";
    }
    for (const ListNode* n = ListNth(&job->comments, 0); n; n = ListNext(&job->comments, n)) {
        const auto* record = static_cast<const CommentRecord*>(n);
        append(&text, "%d at %" PRId64 " depth %u warnings %u: ", record->code, record->position,
               record->depth, record->warningCount);
        text.append(record->text, static_cast<size_t>(record->length));
        text += "|\n";
    }
    return text;
}

// What the scan prints is kept by the scanner: its warnings, then any failure line.
std::string scan(const std::string& path, const JobSettings& settings, bool bulk) {
    HeldScan held =
        bulk ? ScanJobHeld(path.c_str(), settings) : ScanJobLineByLineHeld(path.c_str(), settings);
    const std::string printed = held.out + held.err;
    std::string text = describe(held.job, printed.data(), printed.size());
    DestroyJob(held.job);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    stdin_from_memory_file();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    const uint8_t flags = input.control.byte();
    std::string file;
    const std::string& file_path = padded_memory_file(&input, &file, window_edge_pad);
    const bool from_stdin = flags & 4;
    const std::string path = from_stdin ? "stdin" : file_path;

    JobSettings settings;
    settings.showWarnings = flags & 1;
    settings.countUnknownBytes = (flags >> 1) & 1;
    if (from_stdin) rewind_stdin();
    const std::string bulk = scan(path, settings, true);
    if (from_stdin) rewind_stdin();
    const std::string by_lines = scan(path, settings, false);
    if (bulk != by_lines) {
        std::fprintf(stderr, "bulk:\n%s\nline by line:\n%s\n", bulk.c_str(), by_lines.c_str());
        fuzz_fail("the bulk scan differs from the line-by-line scan");
    }
    return 0;
}
