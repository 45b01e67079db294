// The fixed texts line by line: the quoted lines byte for byte, the maker's lines in their
// places, and the blocks written to a file with CR LF.
#include <gtest/gtest.h>

#include "dotwell/dotwell.h"
#include "tests/dotwell/test_support.h"

namespace {

// Lines of the usage text whose wording is fixed, by 1-based line number.
const std::vector<std::pair<size_t, std::string_view>> usage_fixed = {
    {1, " "},
    {2, "DOTWELL - Specify a line screen setting for a particular file"},
    {4, " "},
    {5, "usage: DOTWELL {-[fF] PostScript_file} {-[lL] n} {-s} {-t} {-?hH}"},
    {6, " "},
    {7, "  where -f PostScript_file refers to an MS-DOS PostScript (tm) file"},
    {8, "        -l n sets the line screen to n"},
    {9, "        -t inserts benchmarking (timing) information into the file"},
    {10, "        -s strips out embedded control-D characters"},
    {11, "        -h, -H, or ? displays this usage information"},
    {12, " "},
    {13, "  This program was designed for desktop publishers working with"},
    {14, "  the BirmySetter 300 or 400 PostScript Imagesetter. This program"},
    {15, "  will also work well with files created by the MAGNA typesetting"},
    {16, "  program. Type DOTWELL -h for more information."},
    {17, " "},
};

// The numbers left out, 3, 15, 16 and 18 to 21, are the lines whose full wording is not fixed
// here; the test below checks them by their indent or against the usage text. The rest are held
// byte for byte, "mew files" included, so any respelling in the text fails.
const std::vector<std::pair<size_t, std::string_view>> help_fixed = {
    {1, " "},
    {2, "DOTWELL - Specify a line screen setting for a particular file"},
    {4, " "},
    {5, " This program reads PostScript files and creates mew files that"},
    {6, " contain embedded PostScript commands to specify a particular line"},
    {7, " screen setting. This program will also remove any control-D characters"},
    {8, " within the file if requested to do so via the -s argument. Another important"},
    {9, " feature of this program is its ability to place benchmarking information into"},
    {10, " the source PostScript file."},
    {11, " "},
    {12, " For additional information about this program or the use of specific"},
    {13, " PostScript commands, related software, or the BirmySetter contact:"},
    {14, " "},
    {17, " "},
    {22, " "},
};

TEST(Texts, UsageAndHelpHoldTheirLines) {
    ASSERT_EQ(dotwell::usage_text.size(), 21u);
    ASSERT_EQ(dotwell::help_text.size(), 22u);
    for (auto [n, line] : usage_fixed)
        EXPECT_EQ(dotwell::usage_text[n - 1], line) << "usage line " << n;
    for (auto [n, line] : help_fixed)
        EXPECT_EQ(dotwell::help_text[n - 1], line) << "help line " << n;
    // The version line opens with ten blanks and the version; both texts share it and the
    // maker's four-line contact block, indented.
    EXPECT_TRUE(dotwell::usage_text[2].starts_with("          Version 1.0"));
    EXPECT_EQ(dotwell::help_text[2], dotwell::usage_text[2]);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dotwell::help_text[17 + i], dotwell::usage_text[17 + i]);
        EXPECT_TRUE(dotwell::usage_text[17 + i].starts_with("     "));
    }
    EXPECT_TRUE(dotwell::help_text[14].starts_with("     "));
    EXPECT_TRUE(dotwell::help_text[15].starts_with("     "));
}

// Writes the head and two screen blocks through one writer and compares the whole output. The
// string argument lands before exitserver and the number before "3 -2 roll": "4711" and -5 give
// "serverdict begin 4711 exitserver" and "-5 3 -2 roll setscreen", so a negative screen is written
// as it stands.
TEST(Texts, HeadCommentAndScreenBlockAsWritten) {
    std::string out;
    dotwell::DosTextWriter writer = dotwell::writer_to(dotwell::string_sink(out));
    dotwell::write_text(writer, dotwell::head_comment);
    dotwell::write_screen_block(writer, "0", 133);
    dotwell::write_screen_block(writer, "4711", -5);
    // The writer may still hold bytes, so it is flushed before OUT is read; asserting 0 shows a
    // failed write as such and not as a text mismatch.
    ASSERT_EQ(dotwell::flush_writer(writer), 0);
    EXPECT_EQ(out, dotwell_test::head_bytes +
                       "%\r\n% Line Screen Change\r\n%\r\n"
                       "serverdict begin 0 exitserver currentscreen 3 2 roll pop\r\n"
                       "133 3 -2 roll setscreen\r\n%\r\n"
                       "%\r\n% Line Screen Change\r\n%\r\n"
                       "serverdict begin 4711 exitserver currentscreen 3 2 roll pop\r\n"
                       "-5 3 -2 roll setscreen\r\n%\r\n");
}

TEST(Texts, TimingPrologueOpensAndClosesWithItsComments) {
    const dotwell::TextBlock& p = dotwell::timing_prologue;
    // More than 12 lines keeps the checks from the end clear of those from the start: with 13, the
    // last three are elements 10 to 12, past element 7.
    ASSERT_GT(p.size(), 12u);
    EXPECT_EQ(p[0], "%!");
    EXPECT_TRUE(p[1].starts_with("% "));
    EXPECT_EQ(p[2], "%");
    EXPECT_EQ(p[7], "%");
    EXPECT_EQ(p[p.size() - 3], "%");
    EXPECT_TRUE(p[p.size() - 2].starts_with("% "));
    EXPECT_EQ(p[p.size() - 1], "%");
    // Each name must open a line, with no indent before it. That keeps "/origshowpage" from
    // passing for "/showpage", which it contains only without the slash.
    for (std::string_view name : {"/origshowpage", "/showpage", "/dumpdisplaylist", "/dumpoverhead",
                                  "/encodetime", "/decodetime", "/startstr"}) {
        bool defined = false;
        for (std::string_view line : p)
            defined = defined || line.starts_with(name);
        EXPECT_TRUE(defined) << name;
    }
}

} // namespace
