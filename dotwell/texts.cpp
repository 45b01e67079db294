// The fixed texts (usage and help for the error output, the long help of --help, the head comment
// of every rewritten file) and the writing of a text block line by line.
#include "dotwell/dotwell.h"

#include <array>

namespace dotwell {

namespace {

// Holds the program's fixed texts as compile-time arrays of lines and hands them out as text
// blocks. The two older texts share this version line and the contact block, which join appends to
// their openings, so an edit to either shows in both. A block then leaves in one of two ways:
// write_text passes it line by line to a DosTextWriter, and text_block_string builds one string
// with plain newlines. No entry holds a newline of its own, because the line end differs between
// the two ways.
constexpr std::string_view version =
    "          Version 1.0, written by the Quorvane software group. (c) Quorvane, Inc.";

// The maker's contact block, the same in both texts.
constexpr std::array<std::string_view, 4> contact_block = {
    "     Quorvane, Inc.",
    "     1200 Fictional Way, Suite 555",
    "     Anytown, XX 00000-0000",
    "     Phone (555) 555-0142    Fax (555) 555-0143",
};

// Both sizes are deduced from the arguments, so the result always has room for exactly a's lines
// followed by b's. Only the views are copied; the characters stay in the string literals, which
// last for the whole run.
template <size_t A, size_t B>
constexpr std::array<std::string_view, A + B> join(const std::array<std::string_view, A>& a,
                                                   const std::array<std::string_view, B>& b) {
    std::array<std::string_view, A + B> lines{};
    for (size_t i = 0; i < A; ++i)
        lines[i] = a[i];
    // The second array starts right after the first: with A = 17 and B = 4, its lines land at
    // indexes 17 to 20.
    for (size_t i = 0; i < B; ++i)
        lines[A + i] = b[i];
    return lines;
}

// The count is written by hand. One line too many fails to compile, but one too few leaves an
// empty view at the end, which would be written as an extra blank line, so change the number
// together with the lines.
constexpr std::array<std::string_view, 17> usage_opening = {
    " ",
    "DOTWELL - Specify a line screen setting for a particular file",
    version,
    " ",
    "usage: DOTWELL {-[fF] PostScript_file} {-[lL] n} {-s} {-t} {-?hH}",
    " ",
    "  where -f PostScript_file refers to an MS-DOS PostScript (tm) file",
    "        -l n sets the line screen to n",
    "        -t inserts benchmarking (timing) information into the file",
    "        -s strips out embedded control-D characters",
    "        -h, -H, or ? displays this usage information",
    " ",
    "  This program was designed for desktop publishers working with",
    "  the BirmySetter 300 or 400 PostScript Imagesetter. This program",
    "  will also work well with files created by the MAGNA typesetting",
    "  program. Type DOTWELL -h for more information.",
    " ",
};
constexpr auto usage_lines = join(usage_opening, contact_block);

constexpr std::array<std::string_view, 17> help_opening = {
    " ",
    "DOTWELL - Specify a line screen setting for a particular file",
    version,
    " ",
    " This program reads PostScript files and creates mew files that",
    " contain embedded PostScript commands to specify a particular line",
    " screen setting. This program will also remove any control-D characters",
    " within the file if requested to do so via the -s argument. Another important",
    " feature of this program is its ability to place benchmarking information into",
    " the source PostScript file.",
    " ",
    " For additional information about this program or the use of specific",
    " PostScript commands, related software, or the BirmySetter contact:",
    " ",
    "     Terry Example, Quorvane Technical Support",
    "     or your BirmySetter dealer, Sample Imaging Supply Co.",
    " ",
};
// The inner join gives 17 + 4 = 21 lines and the outer one adds a closing line of a single space,
// which the usage text does not have.
constexpr auto help_lines =
    join(join(help_opening, contact_block), std::array<std::string_view, 1>{" "});
// Fixes the totals at 17 + 4 and 17 + 4 + 1. It checks array sizes, not how many entries were
// filled in.
static_assert(usage_lines.size() == 21 && help_lines.size() == 22);

// Our own text for --help: the options in today's terms, and what a user should know before
// the first rewrite.
constexpr std::array<std::string_view, 32> long_help_lines = {
    "usage: dotwell -f FILE [-l N] [-s] [-t]",
    "       dotwell --each [-l N] [-s] [-t] [--again] FILE...",
    "       dotwell -h | -? | --help | --version",
    "",
    "Rewrites FILE in place for a PostScript output device: a head comment, then the",
    "blocks the options ask for, then the file's own lines, with DOS line ends.",
    "",
    "  -f FILE   the file to rewrite; for a symbolic link, the file it points to",
    "  -l N      set the device's line screen to N lines per inch (1 to 400), lasting",
    "            beyond the job",
    "  -s        drop the control-D bytes at the start of a line (and a line of nothing",
    "            else)",
    "  -t        insert a prologue that prints each page's execution time",
    "  -h, -?    the program's original help and usage texts, on the error output",
    "  --each    rewrite each FILE as -f would, one line a file and a summary; a file",
    "            that begins with the head comment is skipped unless --again is given",
    "",
    "Before the first rewrite:",
    "  The new file begins with the head comment, no longer with \"%!\": a device that",
    "  chooses its language by the first bytes may no longer take it for PostScript,",
    "  and programs that read EPS files no longer see an EPS file in it.",
    "  Running dotwell twice with -l puts a second line-screen block above the first;",
    "  the device runs both, the older last, so the older screen wins.",
    "  The line-screen block needs the device's exitserver password: it comes from",
    "  DOTWELL_PASSWORD, a decimal integer or a PostScript string, 0 when unset.",
    "  Binary files (packed fonts, binary EPS files, binary data sections) are refused.",
    "  The file's name holds the old file until the new one is complete; meanwhile",
    "  $DOTWELL.$$$ in the file's folder is a second name of the old file.",
    "",
    "Exit status: 0 done, 1 a failure (nothing changed unless the warning says so),",
    "2 a usage error, 255 the guard $DOTWELL.$$$ could not be removed.",
    "",
};

// By the long help, --each knows an already rewritten file by this comment, so the wording serves
// as a mark as well as a notice.
constexpr std::array<std::string_view, 3> head_lines = {
    "%------------------------------------------------------------------",
    "% This file was created using DOTWELL.EXE from Quorvane, Inc.",
    "%------------------------------------------------------------------",
};

} // namespace

// constinit makes the compiler reject any initialiser that would run at startup, so these blocks
// are ready even for static initialisers in other files.
constinit const TextBlock usage_text = usage_lines;
constinit const TextBlock help_text = help_lines;
constinit const TextBlock long_help_text = long_help_lines;
constinit const TextBlock head_comment = head_lines;
// The literals join at compile time, so PSTOOLS_VERSION must expand to a string literal. This is
// separate from the version line inside the older texts.
constinit const std::string_view version_line = "dotwell " PSTOOLS_VERSION;

// Lines go out in block order, and an empty block writes nothing. The function neither flushes the
// writer nor returns a status.
void write_text(DosTextWriter& output, TextBlock block) {
    for (std::string_view line : block)
        write_line(output, line);
}

std::string text_block_string(TextBlock block) {
    std::string text;
    for (std::string_view line : block) {
        text.append(line);
        // Every line gets its newline, the last included: the lines "a" and "b" give "a\nb\n", an
        // empty line gives a lone newline, and an empty block gives an empty string.
        text.push_back('\n');
    }
    return text;
}

} // namespace dotwell
