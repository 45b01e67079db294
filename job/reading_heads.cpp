// Recognising the additions the line-screen rewriter stacks at a file's head, exactly as it
// writes them, and a printer job language header as drivers write it.
#include "job/reading_heads.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "stream/byte_values.h"

namespace {

// The rewriter's head comment, its line-screen block (the lines between these marks hold the
// password and the screen) and its timing prologue.
constexpr std::string_view headRule =
    "%------------------------------------------------------------------";
constexpr std::string_view headText =
    "% This file was created using DOTWELL.EXE from Quorvane, Inc.";
constexpr std::string_view screenTitle = "% Line Screen Change";
constexpr std::size_t screenBlockLines = 6;
constexpr std::string_view timingStart = "%!";
constexpr std::string_view timingTitle = "% Page timing code by the Quorvane software group";
constexpr std::string_view timingEnd = "% End of page timing code";
constexpr std::string_view universalExit = "\x1b%-12345X";

bool LinesAre(const std::vector<std::string>& lines, std::size_t at,
              std::initializer_list<std::string_view> expected) {
    for (std::string_view want : expected)
        if (at >= lines.size() || lines[at++] != want) return false;
    return true;
}

// The frequency of a block's "N 3 -2 roll setscreen" line; -1 when it does not read so: N is
// digits, a '-' before them at most, below ten million.
int ScreenOf(std::string_view line) {
    constexpr int64_t tooLarge = 10000000;
    if (line.empty() || !(line[0] == '-' || (line[0] >= '0' && line[0] <= '9'))) return -1;
    const DecimalRead read = read_decimal(line, tooLarge);
    if (read.length == 0 || read.value >= tooLarge || read.value <= -tooLarge ||
        line.substr(read.length) != " 3 -2 roll setscreen")
        return -1;
    return static_cast<int>(read.value);
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// "@PJL ENTER LANGUAGE = POSTSCRIPT", blanks and letter case as they come.
bool EntersPostScript(std::string_view line) {
    std::string squeezed;
    for (const char c : Upper(line))
        if (c != ' ' && c != '\t') squeezed.push_back(c);
    return squeezed == "@PJLENTERLANGUAGE=POSTSCRIPT";
}

} // namespace

bool BeginsRewriterHead(std::string_view first) {
    return first == headRule;
}

ReadRewrite ReadRewriterHead(const LeadingLines& leading, std::size_t* documentLine) {
    const std::vector<std::string>& lines = leading.text;
    ReadRewrite head;
    std::size_t at = 0;
    for (;;) {
        if (LinesAre(lines, at, {headRule, headText, headRule})) {
            head.headComments += 1;
            head.found = head.found || at == 0;
            at += 3;
        } else if (LinesAre(lines, at, {"%", screenTitle, "%"}) &&
                   at + screenBlockLines <= lines.size()) {
            head.screenBlocks += 1;
            const int screen = ScreenOf(lines[at + 4]);
            if (screen >= 0) head.lineScreen = screen; // the last block runs last
            at += screenBlockLines;
        } else if (LinesAre(lines, at, {timingStart, timingTitle})) {
            std::size_t end = at + 2;
            while (end < lines.size() && lines[end] != timingEnd)
                ++end;
            if (end >= lines.size()) break; // cut short: the document starts there
            head.timing = true;
            at = std::min(end + 2, lines.size()); // its closing "%" too
        } else {
            break;
        }
    }
    *documentLine = at;
    return head;
}

bool BeginsPjl(std::string_view first) {
    return first.starts_with(universalExit);
}

bool ReadPjlHeader(const LeadingLines& leading, int64_t* start) {
    const std::vector<std::string>& lines = leading.text;
    if (lines.empty() || !BeginsPjl(lines[0])) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (i == 0) line.remove_prefix(universalExit.size());
        if (line.empty()) continue;
        if (!Upper(line.substr(0, 4)).starts_with("@PJL")) return false;
        if (EntersPostScript(line)) {
            *start = leading.starts[i + 1];
            return true;
        }
    }
    return false;
}

bool BeginsResourceFile(std::string_view first) {
    return first.starts_with("%%BeginFont:") || first.starts_with("%%BeginResource:") ||
           first.starts_with("%%BeginProcSet:");
}
