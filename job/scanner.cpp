// The job scanner: reads every file of a job, keeps records of its recognised comments within the
// job's record budget, skips previews and binary sections by their declared sizes, and counts
// sizes, comment lines and warnings. Only a line that begins with '%' can be a comment, so the
// lines of a file are read in bulk and only those are looked at; the reading of one line at a
// time stays as the reference that the tests hold the bulk reading to.
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <string>

#include "job/job_errors.h"
#include "job/record_memory.h"
#include "job/resource_keywords.h"
#include "job/resource_names.h"
#include "job/scanner.h"
#include "job/size_count.h"
#include "job/tokenizer.h"
#include "stream/byte_values.h"
#include "stream/ps_stream.h"

namespace {

constexpr int16_t lineCapacity = 256;
thread_local char lineBuffer[lineCapacity]; // every read, line or block, lands here

enum class FileState { Reading, Done, Failed };

// Where a scan's words go: to a stream as they come, or into a text that is printed later.
struct ScanOutput {
    FILE* file;
    std::string* held;
};

// Room kept in a held text before the scan, so that the line saying memory ran out needs none.
constexpr size_t heldRoom = 128;

[[gnu::format(printf, 2, 3)]] void Print(const ScanOutput& output, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    if (output.held == nullptr) {
        std::vfprintf(output.file, format, args);
    } else {
        std::va_list again;
        va_copy(again, args);
        const int n = std::vsnprintf(nullptr, 0, format, args);
        const size_t at = output.held->size();
        try {
            if (n > 0) {
                output.held->resize(at + static_cast<size_t>(n) + 1);
                std::vsnprintf(output.held->data() + at, static_cast<size_t>(n) + 1, format, again);
                output.held->pop_back(); // the NUL
            }
        } catch (const std::bad_alloc&) {
            output.held->resize(at); // no room for these words, beyond the room kept: lost
        }
        va_end(again);
    }
    va_end(args);
}

// A held scan with its room kept; without it, should even that fail, the words of a failure
// that needs more room are lost but the scan's result stands.
HeldScan HeldWithRoom() {
    HeldScan scan;
    try {
        scan.out.reserve(heldRoom);
        scan.err.reserve(heldRoom);
    } catch (const std::bad_alloc&) {
    }
    return scan;
}

struct Scan {
    Job* job;
    FileEntry* entry;
    JobSettings settings;
    ScanOutput out;
    ScanOutput err;
};

void CountWarning(FileEntry* entry, CommentRecord* record) {
    entry->warningCount += 1;
    if (record != nullptr) record->warningCount += 1;
}

void Warn(const Scan& scan, CommentRecord* record, const char* message) {
    CountWarning(scan.entry, record);
    if (scan.settings.showWarnings != 0) Print(scan.out, "%s", message);
}

// Skipped preview lines are read but not tokenised; their bytes count for the file but are
// taken off the job's printed size.
void SkipPreview(const Scan& scan, int16_t lines) {
    for (; lines > 0; --lines) {
        const int16_t m = stream_read(lineBuffer, 1, lineCapacity, scan.entry->stream);
        if (m <= 0) return;
        scan.entry->countedSize = AddSize(scan.entry->countedSize, m);
        scan.job->printedSize = AddSize(scan.job->printedSize, -m);
    }
}

// Binary data is read straight from the handle, continuing where the last line read stopped.
void SkipBinary(const Scan& scan, int64_t bytes) {
    while (bytes > 0) {
        const auto want = static_cast<int32_t>(bytes < lineCapacity ? bytes : lineCapacity);
        const int32_t m = handle_read(lineBuffer, 1, want, scan.entry->stream->handle);
        if (m <= 0) return;
        scan.entry->countedSize = AddSize(scan.entry->countedSize, m);
        bytes -= m;
    }
}

// The keyword's code, or NoKeyword (after its warning) when it is unknown or continues nothing.
KeywordCode CodeOfKeyword(const Scan& scan, const char* keyword) {
    KeywordCode code = keyword[0] == '+' ? scan.entry->lastCode : KeywordCodeOf(keyword);
    // Hook: the resource comments' table, only for a job that asks for it.
    if (code == UnknownKeyword && scan.settings.resourceComments != 0)
        code = ResourceKeywordCodeOf(keyword);
    if (code > NoKeyword) return code;
    scan.entry->lastCode = NoKeyword;
    CountWarning(scan.entry, nullptr);
    if (scan.settings.showWarnings != 0)
        Print(scan.out, "Warning: Not Found; Keyword: \"%s\".\n", keyword);
    return NoKeyword;
}

// Acts on the codes that need more than a record. Returns whether the file ends here.
bool ActOnCode(const Scan& scan, KeywordCode code, CommentRecord* record) {
    FileEntry* entry = scan.entry;
    switch (code) {
    case KeywordBeginPreview:
        if (const char* lines = GetToken(&tokenBuffer, 4))
            SkipPreview(scan, static_cast<int16_t>(read_decimal(lines, INT16_MAX).value));
        else
            Warn(scan, record, "BeginPreview: Warning: Missing argument.\n");
        return false;
    case KeywordBeginFont:
        if (entry->kind == KindExitServer) entry->kind = KindExitServerFont;
        if (entry->fontName == nullptr && entry->kind == KindExitServerFont &&
            GetToken(&tokenBuffer, 1) != nullptr)
            entry->fontName = CopyRecordString(GetToken(&tokenBuffer, 1));
        if (scan.settings.readPastSections != 0) return false; // Hook: the check reads on
        entry->countedSize = stream_length(entry->stream);
        return true;
    case KeywordBeginProcSet:
        if (entry->kind == KindExitServer) entry->kind = KindExitServerProcSet;
        if (scan.settings.readPastSections != 0) return false; // Hook: the check reads on
        entry->countedSize = stream_length(entry->stream);
        return true;
    case KeywordBeginBinary:
        if (const char* bytes = GetToken(&tokenBuffer, 1))
            SkipBinary(scan, read_decimal(bytes, std::numeric_limits<int64_t>::max()).value);
        else
            Warn(scan, record, "BeginBinary: Warning: Missing argument.\n");
        return false;
    case KeywordBeginObject:
        if (scan.settings.showWarnings != 0) {
            Print(scan.out, "BeginObject:");
            for (int16_t i = 1; GetToken(&tokenBuffer, i) != nullptr; ++i)
                Print(scan.out, " %s", GetToken(&tokenBuffer, i));
            Print(scan.out, "\n");
        }
        return false;
    default:
        return false;
    }
}

// The codes whose acts read past a line's first argument.
bool NeedsEveryToken(KeywordCode code) {
    return code == KeywordBeginPreview || code == KeywordBeginObject;
}

// Within the job's budget every recorded line is kept; past it, only a line whose code is new to
// its file, the one record of the code that a lookup finds.
bool KeepsRecord(const Scan& scan, KeywordCode code) {
    return scan.job->recordMemory < JobRecordBudget || code > HighestKeywordCode ||
           !scan.entry->tally.held[static_cast<size_t>(code)];
}

void KeepRecord(const Scan& scan, CommentRecord* record) {
    if (record->code <= HighestKeywordCode)
        scan.entry->tally.held.set(static_cast<size_t>(record->code));
    scan.job->recordMemory += static_cast<int64_t>(sizeof(CommentRecord)) + record->length + 1;
    ListAddTail(&scan.job->comments, record);
}

// One line of a file read line by line: n bytes in the line buffer. A line whose record is not
// kept acts in every other way as a kept one: its code, warnings and section skips are the same.
FileState ScanLine(const Scan& scan, int16_t n) {
    FileEntry* entry = scan.entry;
    KeywordCode code = NoKeyword;
    CommentRecord* record = nullptr;
    // Most lines need their keyword and first argument alone, and no rest of the line; the few
    // codes that read further arguments, and a job that gathers resource names, have the whole
    // line tokenised.
    const bool everyToken = scan.settings.gatherResourceNames != 0;
    if (const char* keyword =
            TokenizeCommentHead(&tokenBuffer, lineBuffer, n, everyToken ? 15 : 2,
                                everyToken ? RestOfLine::Kept : RestOfLine::LeftEmpty)) {
        code = CodeOfKeyword(scan, keyword);
        if (!everyToken && NeedsEveryToken(code)) TokenizeComment(&tokenBuffer, lineBuffer, n);
        if (code > NoKeyword && code <= HighestKeywordCode)
            entry->tally.lines[static_cast<size_t>(code)] += 1;
        const char* first = GetToken(&tokenBuffer, 1);
        if (code > NoKeyword && first != nullptr && std::strcmp(first, "(atend)") == 0) {
            code =
                NoKeyword; // the value comes later in the file, and that line is recorded instead
        } else if (code > NoKeyword && KeepsRecord(scan, code)) {
            record = NewJobCommentRecord(scan.job, lineBuffer, n);
            if (record == nullptr) {
                Print(scan.err, "%s; Creating Comment Record\n", JobErrorName(TakeJobError()));
                return FileState::Failed;
            }
            record->fileId = entry->id;
            record->code = code;
            record->depth = ListCount(&scan.job->openFiles);
            record->position = entry->countedSize;
        }
        // Hook: the font names of the line, gathered whether or not its record is kept.
        if (code > NoKeyword && scan.settings.gatherResourceNames != 0)
            GatherResourceNames(entry, code, &tokenBuffer);
        if (code >= FirstExtensionCode) {
            CountWarning(entry, record);
            if (scan.settings.showWarnings != 0)
                Print(scan.out, "Warning: Not Defined In ADSC; Keyword: \"%s\".\n",
                      GetToken(&tokenBuffer, 0));
        }
    }
    entry->countedSize = AddSize(entry->countedSize, n);
    const bool done = ActOnCode(scan, code, record);
    if (code > NoKeyword) entry->lastCode = code;
    if (record != nullptr) KeepRecord(scan, record);
    return done ? FileState::Done : FileState::Reading;
}

// Sizes a file of a whole-file kind (unknown, binary EPS, packed font) after its first read of
// n bytes.
void SizeWholeFile(const Scan& scan, int16_t n) {
    FileEntry* entry = scan.entry;
    if (entry->kind == KindUnknown) {
        if (scan.settings.countUnknownBytes == 0) {
            entry->countedSize = stream_length(entry->stream);
            return;
        }
        entry->countedSize = AddSize(entry->countedSize, n);
        for (int32_t m; (m = handle_read(lineBuffer, 1, lineCapacity, entry->stream->handle)) > 0;)
            entry->countedSize = AddSize(entry->countedSize, m);
    } else if (entry->kind == KindPackedFont) {
        // The font stream shows every byte as two hexadecimal digits.
        const int64_t length = stream_length(entry->stream);
        entry->countedSize = AddSize(length, length);
    }
}

bool IsWholeFileKind(FileKind kind) {
    return kind == KindUnknown || kind == KindBinaryEps || kind == KindPackedFont;
}

// The most files open at once, noted when a file's first bytes are read.
void NoteDepth(const Scan& scan) {
    if (scan.entry->countedSize == 0 && ListCount(&scan.job->openFiles) > scan.job->maxDepth)
        scan.job->maxDepth = ListCount(&scan.job->openFiles);
}

FileState ScanFileLineByLine(const Scan& scan) {
    FileEntry* entry = scan.entry;
    for (;;) {
        const int16_t n = stream_read(lineBuffer, 1, lineCapacity, entry->stream);
        if (n <= 0) return FileState::Done;
        NoteDepth(scan);
        if (IsWholeFileKind(entry->kind)) {
            SizeWholeFile(scan, n);
            return FileState::Done;
        }
        const FileState state = ScanLine(scan, n);
        if (state != FileState::Reading) return state;
    }
}

// A line that does not begin with '%' is no comment: it only counts its bytes, so the lines
// between two that begin with '%' are passed over in bulk and counted together. Kinds sized as
// a whole need only their first line.
FileState ScanFileInBulk(const Scan& scan) {
    FileEntry* entry = scan.entry;
    if (IsWholeFileKind(entry->kind)) return ScanFileLineByLine(scan);
    for (;;) {
        int64_t skipped = 0;
        const int16_t n = ps_read_percent_line(lineBuffer, lineCapacity, entry->stream, &skipped);
        if (n > 0 || skipped > 0) NoteDepth(scan);
        entry->countedSize = AddSize(entry->countedSize, skipped);
        if (n <= 0) return FileState::Done;
        const FileState state = ScanLine(scan, n);
        if (state != FileState::Reading) return state;
    }
}

// Moves the file being read from the open files to the head of the finished ones.
void FinishFile(Job* job) {
    auto* entry = static_cast<FileEntry*>(ListRemoveHead(&job->openFiles));
    job->printedSize = AddSize(job->printedSize, entry->countedSize);
    job->warningCount += entry->warningCount;
    stream_close(entry->stream);
    entry->stream = nullptr;
    ListAddHead(&job->finishedFiles, entry);
}

// Reads the job's files in turn, each to its end, in bulk or one line at a time.
Job* ScanJobReading(const char* path, const JobSettings& settings, const ScanOutput& out,
                    const ScanOutput& err, bool inBulk) {
    Job* job = OpenJob(path, settings);
    if (job == nullptr) {
        Print(out, "%s; Opening New Job.\n", JobErrorName(TakeJobError()));
        return nullptr;
    }
    while (ListNode* head = ListNth(&job->openFiles, 0)) {
        const Scan scan{job, static_cast<FileEntry*>(head), settings, out, err};
        if ((inBulk ? ScanFileInBulk(scan) : ScanFileLineByLine(scan)) == FileState::Failed) {
            DestroyJob(job);
            return nullptr;
        }
        FinishFile(job);
    }
    job->scannedAt = static_cast<int32_t>(std::time(nullptr));
    return job;
}

} // namespace

Job* ScanJobTo(const char* path, const JobSettings& settings, FILE* out, FILE* err) {
    return ScanJobReading(path, settings, {out, nullptr}, {err, nullptr}, true);
}

Job* ScanJobLineByLineTo(const char* path, const JobSettings& settings, FILE* out, FILE* err) {
    return ScanJobReading(path, settings, {out, nullptr}, {err, nullptr}, false);
}

HeldScan ScanJobHeld(const char* path, const JobSettings& settings) {
    HeldScan scan = HeldWithRoom();
    scan.job = ScanJobReading(path, settings, {nullptr, &scan.out}, {nullptr, &scan.err}, true);
    return scan;
}

HeldScan ScanJobLineByLineHeld(const char* path, const JobSettings& settings) {
    HeldScan scan = HeldWithRoom();
    scan.job = ScanJobReading(path, settings, {nullptr, &scan.out}, {nullptr, &scan.err}, false);
    return scan;
}

Job* ScanJobTo(const char* path, FILE* out, FILE* err) {
    return ScanJobTo(path, CurrentJobSettings(), out, err);
}

Job* ScanJob(const char* path) {
    return ScanJobTo(path, CurrentJobSettings(), stdout, stderr);
}
