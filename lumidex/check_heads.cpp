// Recognising the first lines of a file that the job library does not read as the check needs:
// the line-screen rewriter's additions and the header of a Type 1 font in ASCII.
#include "lumidex/check_heads.h"

#include <algorithm>
#include <initializer_list>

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

bool LinesAre(const std::vector<std::string>& lines, std::size_t at,
              std::initializer_list<std::string_view> expected) {
    for (std::string_view want : expected)
        if (at >= lines.size() || lines[at++] != want) return false;
    return true;
}

} // namespace

bool BeginsRewritten(const std::string& first) {
    return first == headRule;
}

RewriterHead ReadRewriterHead(const std::vector<std::string>& lines) {
    RewriterHead head;
    std::size_t& at = head.lines;
    for (;;) {
        if (LinesAre(lines, at, {headRule, headText, headRule})) {
            head.headComments += 1;
            head.rewritten = head.rewritten || at == 0;
            at += 3;
        } else if (LinesAre(lines, at, {"%", screenTitle, "%"}) &&
                   at + screenBlockLines <= lines.size()) {
            head.screenBlocks += 1;
            at += screenBlockLines;
        } else if (LinesAre(lines, at, {timingStart, timingTitle})) {
            std::size_t end = at + 2;
            while (end < lines.size() && lines[end] != timingEnd)
                ++end;
            if (end >= lines.size()) return head; // cut short: the document starts there
            at = std::min(end + 2, lines.size()); // its closing "%" too
        } else {
            return head;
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
