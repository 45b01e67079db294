// Fuzz target: the one reading of a document against the scanner over an arbitrary file, both
// reading past every section: the same kind, version, font name and counted size; where no data
// section is stepped over, the same printed size and, for a file the scanner reads line by line
// (not sized as a whole), the same lines counted per code, and the first comment of each code at
// the document's own level one the scanner recorded there, every earlier one of that code inside
// an embedded section. Every byte range of the reading lies inside the file and in order, and
// the reading that passes over quiet lines in bulk is the one that reads every piece.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "job/document_reading.h"
#include "job/scanner.h"

namespace {

FILE* null_output() {
    static FILE* out = std::fopen("/dev/null", "w");
    return out;
}

bool TakesOwnLevel(SectionKind kind) {
    return kind != SectionKind::Data && kind != SectionKind::Binary && kind != SectionKind::Preview;
}

// Whether the position lies inside a section that takes comments off the own level (its Begin
// line included: it is already inside).
bool Embedded(const DocumentReading& reading, int64_t position) {
    for (const ReadSection& section : reading.sections)
        if (TakesOwnLevel(section.kind) && section.begin < position && position < section.end)
            return true;
    return false;
}

void check_ranges(const DocumentReading& reading, int64_t size) {
    FUZZ_CHECK(reading.length == size);
    FUZZ_CHECK(0 <= reading.documentStart && reading.documentStart <= reading.documentEnd);
    FUZZ_CHECK(reading.documentEnd <= size);
    for (const ReadSection& section : reading.sections) {
        FUZZ_CHECK(reading.documentStart <= section.begin && section.begin < section.contentStart);
        FUZZ_CHECK(section.contentStart <= section.end && section.end <= reading.documentEnd);
        FUZZ_CHECK(section.held >= 0 && (section.declared < 0 || section.held <= section.declared ||
                                         section.kind == SectionKind::Preview));
    }
    for (const ReadComment& value : reading.values)
        FUZZ_CHECK(value.position < 0 || (reading.documentStart <= value.position &&
                                          value.position < reading.documentEnd));
    for (const CodeLines& lines : reading.codeLines)
        FUZZ_CHECK(lines.firstOwn < 0 || (reading.documentStart <= lines.firstOwn &&
                                          lines.firstOwn < reading.documentEnd));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    const std::string& path = memory_file(input.file, input.file_size);
    JobSettings settings;
    settings.nestingLimit = 1;
    settings.stdinByName = 0;
    settings.resourceComments = 1;
    settings.gatherResourceNames = 1;
    settings.readPastSections = 1;
    Job* job = ScanJobTo(path.c_str(), settings, null_output(), null_output());
    const DocumentReading reading = ReadDocument(path.c_str());
    FUZZ_CHECK(reading == ReadDocumentPieceByPiece(path.c_str()));
    FUZZ_CHECK((job == nullptr) == !reading.error.empty());
    if (job == nullptr) return 0;
    const auto* entry = static_cast<const FileEntry*>(ListNth(&job->finishedFiles, 0));
    FUZZ_CHECK(entry != nullptr);
    FUZZ_CHECK(reading.major == entry->major && reading.minor == entry->minor);
    FUZZ_CHECK(reading.countedSize == entry->countedSize);
    check_ranges(reading, static_cast<int64_t>(input.file_size));

    // The scanner steps over a data section's declared bytes no more than it does over any other
    // line: past one, the two read different lines, and a "%%BeginFont:" the scanner takes from
    // inside the data refines an exit-server job only for the scanner.
    bool hasData = false;
    for (const ReadSection& section : reading.sections)
        hasData = hasData || section.kind == SectionKind::Data;
    if (!hasData) {
        FUZZ_CHECK(reading.kind == entry->kind);
        FUZZ_CHECK(reading.fontName == (entry->fontName != nullptr ? entry->fontName : "") ||
                   entry->fontName == nullptr); // a font in ASCII has a name only the reading finds
    }
    // Kinds the scanner sizes as a whole it does not read: their documents are the reading's own.
    const bool whole = reading.kind == KindUnknown || reading.kind == KindBinaryEps ||
                       reading.kind == KindPackedFont;
    // A preview inside data the reading steps over is one the scanner takes off the printed size.
    if (!hasData) FUZZ_CHECK(reading.printedSize == job->printedSize);
    if (whole || hasData) {
        DestroyJob(job);
        return 0;
    }
    std::vector<std::vector<int64_t>> positions(HighestKeywordCode + 1);
    for (const ListNode* n = ListNth(&job->comments, 0); n; n = ListNext(&job->comments, n)) {
        const auto* record = static_cast<const CommentRecord*>(n);
        if (record->code >= 0 && record->code <= HighestKeywordCode)
            positions[static_cast<std::size_t>(record->code)].push_back(record->position);
    }
    const bool allKept = job->recordMemory < JobRecordBudget;
    for (int code = 1; code <= HighestKeywordCode; ++code) {
        const auto at = static_cast<std::size_t>(code);
        const CodeLines lines = CodeLinesOf(reading, static_cast<KeywordCode>(code));
        FUZZ_CHECK(lines.lines == entry->tally.lines[at]);
        const int64_t first = lines.firstOwn;
        if (first < 0 || !allKept) continue;
        bool recorded = false;
        for (int64_t position : positions[at]) {
            if (position == first) recorded = true;
            if (position < first) FUZZ_CHECK(Embedded(reading, position));
        }
        FUZZ_CHECK(recorded);
    }
    DestroyJob(job);
    return 0;
}
