// The built dotwell rewriting files in a temporary directory: the bytes of the result for each
// option and input form, the warnings, and that the temporary file is gone afterwards.
#include <filesystem>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dotwell/dotwell.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

using dotwell_test::head_bytes;

// Runs dotwell on small PostScript files and compares status, output and file bytes with
// expectations put together from blocks. The order of the blocks is fixed whatever the order of
// the options: head_bytes, the screen block for -l, the timing block for -t, then the translated
// input. The table covers one a.ps per run; the tests after it cover two -f options, a file in a
// subfolder and permission bits. Runs share no files, since each gets a TempFolder of its own.
std::string screen_bytes(const std::string& password, const std::string& frequency) {
    return "%\r\n% Line Screen Change\r\n%\r\nserverdict begin " + password +
           " exitserver currentscreen 3 2 roll pop\r\n" + frequency +
           " 3 -2 roll setscreen\r\n%\r\n";
}

// Built from the program's own timing_prologue, so the rows check the block's place and its CR LF
// ends, not the wording of its lines.
std::string timing_bytes() {
    std::string bytes;
    for (std::string_view line : dotwell::timing_prologue)
        bytes.append(line).append("\r\n");
    return bytes;
}

// A chunk holds at most 511 bytes, so a control-D after these x's opens a second chunk but not a
// new line, and -s must leave it in place.
const std::string x511(511, 'x');

// A row that leaves out err expects silence on fd 2. The fields are filled by position, so a row
// with a password has to spell out err first.
struct Rewrite {
    std::string name;
    std::vector<std::string> options; // -f a.ps comes first
    std::string input;
    std::string output;
    std::string err = "";
    std::string password = ""; // DOTWELL_PASSWORD, unset when empty
};

// Named by its name: without this, GoogleTest prints the record's raw bytes, padding included.
void PrintTo(const Rewrite& c, std::ostream* os) {
    *os << c.name;
}

class RewriteRuns : public testing::TestWithParam<Rewrite> {};

TEST_P(RewriteRuns, WritesTheExpectedBytes) {
    const Rewrite& c = GetParam();
    TempFolder dir{"dotwell"};
    dir.Write("a.ps", c.input);
    std::vector<std::string> options = {"-f", "a.ps"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    auto r = dotwell_test::run_dotwell(dir.path, options, [&] {
        // Without the variable the screen block carries the password 0, as the l133 row expects;
        // with 4711 set, that stands before exitserver.
        if (!c.password.empty()) dotwell_test::set_variable("DOTWELL_PASSWORD", c.password.c_str());
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), c.output);
    // An exact listing, so any extra file left beside a.ps fails the row.
    EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});
}

// Both spellings of this text must give the same result: LF gains a CR, and an existing CR LF is
// not doubled.
const std::string doc = "%!PS-Adobe-3.0\n/a 1 def\nshowpage\n";
const std::string doc_crlf = "%!PS-Adobe-3.0\r\n/a 1 def\r\nshowpage\r\n";
// Control-D alone on a line (before LF and before CR LF), at the start of a line with text, and
// inside a line. With -s the first kind loses its whole line, the second just the byte, and the
// third stays. A hex escape swallows any hex digits that follow, so do not put a letter from a to
// f right after \x04.
const std::string ctrl_d_doc = "\x04\n%!PS\n\x04 /b 2 def\nx\x04y\n\x04\r\nshowpage\n";

// The row names become test names, so they must be unique and made of letters, digits and
// underscores. "0400" is read as decimal 400, not octal. In "-stl133" the l takes the rest of its
// word as its argument. A password that is no number draws no warning unless -l is given.
INSTANTIATE_TEST_SUITE_P(
    Options, RewriteRuns,
    testing::Values(
        Rewrite{"bare_lf", {}, doc, head_bytes + doc_crlf},
        Rewrite{"crlf", {}, doc_crlf, head_bytes + doc_crlf}, Rewrite{"empty", {}, "", head_bytes},
        Rewrite{"empty_all_blocks",
                {"-l", "133", "-t"},
                "",
                head_bytes + screen_bytes("0", "133") + timing_bytes()},
        Rewrite{"eot_last", {}, "a\n\x1a", head_bytes + "a\r\n"},
        Rewrite{"eot_middle", {}, "a\x1a\nb\n", head_bytes + "a\x1a\r\nb\r\n"},
        Rewrite{"lone_cr", {}, "a\rb\n", head_bytes + "a\rb\r\n"},
        Rewrite{"no_s_keeps_ctrl_d",
                {},
                ctrl_d_doc,
                head_bytes + "\x04\r\n%!PS\r\n\x04 /b 2 def\r\nx\x04y\r\n\x04\r\nshowpage\r\n"},
        Rewrite{
            "s", {"-s"}, ctrl_d_doc, head_bytes + "%!PS\r\n /b 2 def\r\nx\x04y\r\nshowpage\r\n"},
        Rewrite{"s_upper",
                {"-S"},
                ctrl_d_doc,
                head_bytes + "%!PS\r\n /b 2 def\r\nx\x04y\r\nshowpage\r\n"},
        Rewrite{"s_long_line",
                {"-s"},
                x511 + "\x04 rest of line\nnext\n",
                head_bytes + x511 + "\x04 rest of line\r\nnext\r\n"},
        Rewrite{"long_line", {}, x511 + "\x04 rest\n", head_bytes + x511 + "\x04 rest\r\n"},
        Rewrite{"l133", {"-l", "133"}, doc, head_bytes + screen_bytes("0", "133") + doc_crlf},
        Rewrite{"l133_joined", {"-L133"}, doc, head_bytes + screen_bytes("0", "133") + doc_crlf},
        Rewrite{"l400_leading_zero",
                {"-l", "0400"},
                doc,
                head_bytes + screen_bytes("0", "400") + doc_crlf},
        Rewrite{"later_l_wins",
                {"-l", "85", "-l", "133"},
                doc,
                head_bytes + screen_bytes("0", "133") + doc_crlf},
        Rewrite{"password",
                {"-l", "133"},
                doc,
                head_bytes + screen_bytes("4711", "133") + doc_crlf,
                "",
                "4711"},
        Rewrite{"string_password",
                {"-l", "133"},
                doc,
                head_bytes + screen_bytes("(se\\)cret)", "133") + doc_crlf,
                "",
                "(se\\)cret)"},
        Rewrite{"password_unused_without_l",
                {"-t"},
                doc,
                head_bytes + timing_bytes() + doc_crlf,
                "",
                "not a number"},
        Rewrite{"t", {"-t"}, doc, head_bytes + timing_bytes() + doc_crlf},
        Rewrite{"all_in_order",
                {"-s", "-t", "-l", "133"},
                ctrl_d_doc,
                head_bytes + screen_bytes("0", "133") + timing_bytes() +
                    "%!PS\r\n /b 2 def\r\nx\x04y\r\nshowpage\r\n"},
        Rewrite{"grouped",
                {"-stl133"},
                ctrl_d_doc,
                head_bytes + screen_bytes("0", "133") + timing_bytes() +
                    "%!PS\r\n /b 2 def\r\nx\x04y\r\nshowpage\r\n"},
        Rewrite{"grouped_letters_of_a_long_word",
                {"-" + std::string(dotwell_test::long_word - 1, 's') + "t"},
                ctrl_d_doc,
                head_bytes + timing_bytes() + "%!PS\r\n /b 2 def\r\nx\x04y\r\nshowpage\r\n"}),
    [](const testing::TestParamInfo<Rewrite>& info) { return info.param.name; });

TEST(RewriteRun, LaterFileReplacesTheEarlierOne) {
    TempFolder dir{"dotwell"};
    dir.Write("a.ps", "first\n");
    dir.Write("b.ps", "second\n");
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "a.ps", "-fb.ps"});
    EXPECT_EQ(r.status, 0);
    // The earlier file is not touched at all: no head_bytes, and its bare LF stays.
    EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), "first\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("b.ps")), head_bytes + "second\r\n");
}

TEST(RewriteRun, InputInAnotherFolderKeepsItsPlace) {
    TempFolder dir{"dotwell"};
    std::filesystem::create_directory(dir.path / "sub");
    dir.Write("sub/a.ps", "x\n");
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "sub/a.ps"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/a.ps")), head_bytes + "x\r\n");
    // Nothing may be left in the folder the run started from, even though the input lies below it.
    EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"sub"});
}

#ifdef _WIN32
// A Windows file's mode is its read-only attribute: 0444 or 0666. A read-only file is rewritten
// too, and its saved copy deleted (status 0, not 255).
const unsigned modes[] = {0666, 0444};
// Does nothing here, so that the test below can pass the same hook on both platforms.
void clear_umask() {}
#else
// Under a umask of 022 a file created with 0666 comes out as 0644, so that entry passes only if
// the mode is restored apart from creation. 0444 checks that an input without write permission is
// still replaced.
const unsigned modes[] = {0600, 0640, 0666, 0444};
void clear_umask() {
    umask(022);
}
#endif

TEST(RewriteRun, PermissionBitsAreKept) {
    for (unsigned mode : modes) {
        TempFolder dir{"dotwell"};
        dir.Write("a.ps", "x\n");
        // chmod is not subject to the umask, so the input gets exactly this mode, whatever mask
        // the test itself runs under.
        chmod(dir.PathOf("a.ps").c_str(), mode);
        auto r = dotwell_test::run_dotwell(dir.path, {"-f", "a.ps"}, clear_umask);
        EXPECT_EQ(r.status, 0);
        struct stat st {};
        ASSERT_EQ(stat(dir.PathOf("a.ps").c_str(), &st), 0);
        // The mask drops the file type but keeps the set-id and sticky bits, so a stray one of
        // those fails as well.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), head_bytes + "x\r\n");
        EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});
    }
}

} // namespace
