// The check's reading of one file: the scanner's job, and for a file that looks unknown, a
// binary EPS file or a font in ASCII the few leading bytes the job library does not keep, read
// through the stream library's handle.
#include "lumidex/check_scan.h"
#include "lumidex/scan_ahead.h"

#include <cstdio>
#include <string_view>

#include "lumidex/check_heads.h"
#include "lumidex/check_section.h"
#include "lumidex/script_options.h"
#include "stream/handle.h"
#include "stream/ps_class.h"
#include "stream/ps_stream.h"
#include "stream/stream.h"

namespace {

// How far the leading lines are read: past two rewrites with every addition, and past the
// clear text of a font's header.
constexpr std::size_t leadingLineLimit = 400;
constexpr int64_t leadingByteLimit = 64 * 1024;

struct LeadingLines {
    std::vector<std::string> raw;  // each with its line end
    std::vector<std::string> text; // each without it
    std::vector<int64_t> starts;   // offset of each line, then the offset after the last
};

// The first lines of the file, at most limit of them.
bool ReadLeadingLines(const std::string& path, std::size_t limit, LeadingLines* lines) {
    *lines = LeadingLines{};
    Handle* handle = handle_open(path.c_str());
    if (handle == nullptr) return false;
    lines->starts.push_back(0);
    char line[256];
    for (int64_t at = 0; lines->raw.size() < limit && at < leadingByteLimit;) {
        const int16_t n = fetch_line(line, 1, sizeof line, handle);
        if (n <= 0) break;
        std::string raw(line, static_cast<std::size_t>(n));
        std::string text = raw;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        lines->raw.push_back(std::move(raw));
        lines->text.push_back(std::move(text));
        at += n;
        lines->starts.push_back(at);
    }
    handle_close(handle);
    return true;
}

uint32_t LittleEndian32(const unsigned char* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

// The section table of a binary EPS file: its 30-byte header after the 4-byte mark.
bool ReadBinaryEpsHeader(Handle* handle, FileProbe* probe) {
    unsigned char header[30];
    const int32_t got = handle_read(header, 1, sizeof header, handle);
    probe->fileLength = handle_length(handle);
    if (got < 28) return false;
    constexpr const char* names[3] = {"PostScript", "metafile preview", "TIFF preview"};
    for (int i = 0; i < 3; ++i)
        probe->sections.push_back(
            {names[i], LittleEndian32(header + 4 + 8 * i), LittleEndian32(header + 8 + 8 * i)});
    return true;
}

// The job of the file is replaced by the job of its document's stretch.
void ReplaceJob(CheckScan* scan, Handle* handle, const std::string& path, const SectionSpan& span) {
    DestroyJob(scan->job);
    scan->job = ReadSectionJob(handle, path, span);
    if (scan->job == nullptr) scan->error = "FileOpenFailure; Reading the document";
}

// Most files need only their first line to show they need no more.
bool ReadLeadingLinesIf(const std::string& path, bool (*more)(const std::string& first),
                        LeadingLines* lines) {
    return ReadLeadingLines(path, 1, lines) && !lines->text.empty() && more(lines->text[0]) &&
           ReadLeadingLines(path, leadingLineLimit, lines);
}

void ProbeUnknown(CheckScan* scan, const std::string& path) {
    LeadingLines lines;
    if (!ReadLeadingLinesIf(path, BeginsRewritten, &lines)) return;
    const RewriterHead head = ReadRewriterHead(lines.text);
    scan->probe.headComments = head.headComments;
    scan->probe.screenBlocks = head.screenBlocks;
    scan->probe.rewritten = head.rewritten;
    if (!head.rewritten) return;
    const std::size_t used = head.lines;
    Handle* handle = handle_open(path.c_str());
    if (handle == nullptr) return;
    ReplaceJob(scan, handle, path, {lines.starts[used], INT64_MAX});
    handle_close(handle);
}

void ProbeBinaryEps(CheckScan* scan, const std::string& path) {
    FileProbe& probe = scan->probe;
    Handle* handle = handle_open(path.c_str());
    if (handle == nullptr) return;
    if (ReadBinaryEpsHeader(handle, &probe)) {
        const DeclaredSection& ps = probe.sections[0];
        probe.binaryEps = true;
        ReplaceJob(scan, handle, path, {ps.offset, ps.offset + ps.length});
    }
    handle_close(handle);
}

// A font in ASCII begins with its own header, which the scanner keeps as a record of the font
// header's code or, written the other way, counts as an unknown keyword: a document whose first
// line is neither needs no second look.
bool MayBeAsciiFont(const Job* job, const FileEntry* entry) {
    const auto* first = static_cast<const CommentRecord*>(ListNth(&job->comments, 0));
    if (first != nullptr && first->fileId == entry->id && first->position == 0)
        return first->code == KeywordPsAdobeFontHeader;
    return entry->warningCount > 0;
}

} // namespace

JobSettings CheckJobSettings() {
    JobSettings settings;
    settings.checkDuplicates = 1;
    settings.nestingLimit = 1;
    settings.showWarnings = 0;
    settings.stdinByName = 0;
    settings.resourceComments = 1;
    settings.gatherResourceNames = 1;
    settings.readPastSections = 1;
    return settings;
}

CheckScan ScanForCheck(const std::string& path, const JobSettings& settings) {
    const bool standardInput = NamesStandardInput(path); // read by its name in the job library
    HeldScan held =
        ScanJobHeld(standardInput ? "stdin" : path.c_str(), SettingsToScan(path, settings));
    return CheckScanOf(path, &held);
}

CheckScan CheckScanOf(const std::string& path, HeldScan* held) {
    CheckScan scan;
    scan.job = held->job;
    held->job = nullptr;
    if (scan.job == nullptr) {
        scan.error = HeldScanFailure(*held);
        scan.reason = HeldScanReason(*held);
    }
    const auto* entry = scan.job != nullptr
                            ? static_cast<const FileEntry*>(ListNth(&scan.job->finishedFiles, 0))
                            : nullptr;
    if (entry == nullptr) {
        if (scan.error.empty()) scan.error = "UndefinedError; Scanning";
        ReleaseCheckScan(&scan);
        return scan;
    }
    scan.kind = entry->kind;
    if (NamesStandardInput(path)) return scan; // the probes read the file again: not this one
    if (scan.kind == KindUnknown) {
        ProbeUnknown(&scan, path);
    } else if (scan.kind == KindBinaryEps) {
        ProbeBinaryEps(&scan, path);
    } else if (scan.kind == KindNonConformingPostScript && MayBeAsciiFont(scan.job, entry)) {
        LeadingLines lines;
        if (ReadLeadingLinesIf(path, IsAsciiFontHeader, &lines)) {
            scan.probe.asciiFont = true;
            scan.probe.fontName = AsciiFontName(lines.text);
        }
    }
    return scan;
}

bool MayProvideFonts(const std::string& path) {
    Stream* stream = ps_open_file(path.c_str());
    if (stream == nullptr) return false;
    const FileKind kind = ps_kind(stream);
    stream_close(stream);
    if (kind == KindNonConformingPostScript) {
        LeadingLines lines;
        return ReadLeadingLines(path, 1, &lines) && !lines.text.empty() &&
               IsAsciiFontHeader(lines.text[0]);
    }
    return kind == KindPackedFont || kind == KindExitServer || kind == KindExitServerFont ||
           kind == KindExitServerProcSet;
}

void ReleaseCheckScan(CheckScan* scan) {
    DestroyJob(scan->job);
    scan->job = nullptr;
}
