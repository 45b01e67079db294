// The check's reading of one file: the scanner's job, and for a file that looks unknown, a
// binary EPS file or a font in ASCII the few leading bytes the job library does not keep, read
// through the stream library's handle.
#include "lumidex/check_scan.h"

#include <cstdio>
#include <string_view>

#include "lumidex/check_section.h"
#include "stream/handle.h"
#include "stream/ps_class.h"
#include "stream/ps_stream.h"
#include "stream/stream.h"

namespace {

// The rewriter's additions, as it writes them: its head comment, its line-screen block (the
// lines between these marks hold the password and the screen) and its timing prologue.
constexpr std::string_view headRule =
    "%------------------------------------------------------------------";
constexpr std::string_view headText =
    "% This file was created using DOTWELL.EXE from Quorvane, Inc.";
constexpr std::string_view screenTitle = "% Line Screen Change";
constexpr std::size_t screenBlockLines = 6;
constexpr std::string_view timingStart = "%!";
constexpr std::string_view timingTitle = "% Page timing code by the Quorvane software group";
constexpr std::string_view timingEnd = "% End of page timing code";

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

bool LinesAre(const std::vector<std::string>& lines, std::size_t at,
              std::initializer_list<std::string_view> expected) {
    for (std::string_view want : expected)
        if (at >= lines.size() || lines[at++] != want) return false;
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

bool BeginsRewritten(const std::string& first) {
    return first == headRule;
}

void ProbeUnknown(CheckScan* scan, const std::string& path) {
    LeadingLines lines;
    if (!ReadLeadingLinesIf(path, BeginsRewritten, &lines)) return;
    const std::size_t used = ReadRewriterHead(lines.text, &scan->probe);
    if (!scan->probe.rewritten) return;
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

std::size_t ReadRewriterHead(const std::vector<std::string>& lines, FileProbe* probe) {
    std::size_t at = 0;
    for (;;) {
        if (LinesAre(lines, at, {headRule, headText, headRule})) {
            probe->headComments += 1;
            probe->rewritten = probe->rewritten || at == 0;
            at += 3;
        } else if (LinesAre(lines, at, {"%", screenTitle, "%"}) &&
                   at + screenBlockLines <= lines.size()) {
            probe->screenBlocks += 1;
            at += screenBlockLines;
        } else if (LinesAre(lines, at, {timingStart, timingTitle})) {
            std::size_t end = at + 2;
            while (end < lines.size() && lines[end] != timingEnd)
                ++end;
            if (end >= lines.size()) return at;   // a prologue cut short: the document is not found
            at = std::min(end + 2, lines.size()); // its closing "%" too
        } else {
            return at;
        }
    }
}

bool IsAsciiFontHeader(const std::string& first) {
    return first.starts_with("%!PS-AdobeFont-") || first.starts_with("%!FontType1-");
}

std::string AsciiFontName(const std::vector<std::string>& lines) {
    if (lines.empty() || !IsAsciiFontHeader(lines[0])) return {};
    const std::string& first = lines[0];
    const std::size_t colon = first.find(':');
    if (colon != std::string::npos) {
        const std::size_t start = first.find_first_not_of(" \t", colon + 1);
        if (start != std::string::npos)
            return first.substr(start, first.find_first_of(" \t", start) - start);
    }
    for (const std::string& line : lines) {
        const std::size_t key = line.find("/FontName");
        if (key == std::string::npos) continue;
        const std::size_t slash = line.find_first_not_of(" \t", key + 9);
        if (slash == std::string::npos || line[slash] != '/') continue;
        const std::size_t end = line.find_first_of(" \t/{}[]()<>%", slash + 1);
        const std::string name =
            line.substr(slash + 1, end == std::string::npos ? end : end - slash - 1);
        if (!name.empty()) return name;
    }
    return {};
}

CheckScan ScanForCheck(const std::string& path, const JobSettings& settings, ScanCapture* capture) {
    CheckScan scan;
    scan.job = ScanCapturing(path, settings, capture, &scan.error);
    const auto* entry = scan.job != nullptr
                            ? static_cast<const FileEntry*>(ListNth(&scan.job->finishedFiles, 0))
                            : nullptr;
    if (entry == nullptr) {
        if (scan.error.empty()) scan.error = "UndefinedError; Scanning";
        ReleaseCheckScan(&scan);
        return scan;
    }
    scan.kind = entry->kind;
    if (scan.kind == KindUnknown) {
        ProbeUnknown(&scan, path);
    } else if (scan.kind == KindBinaryEps) {
        ProbeBinaryEps(&scan, path);
    } else if (scan.kind == KindNonConformingPostScript) {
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
