// Where a rewrite happens: the file a symbolic link points to is rewritten and the link stays a
// link; "$DOTWELL.$$$" lives beside the file rewritten, and the warnings name it there.
#include <filesystem>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#endif
#include <functional>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "dotwell/dotwell.h"
#include "support/skip_on_windows.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {
#ifndef _WIN32

using dotwell_test::head_bytes;
using dotwell_test::list_dir;

// Runs dotwell on PostScript files inside a throwaway folder, then compares exit status, warnings,
// file contents and folder listings with what a correct rewrite or refusal leaves behind. On
// POSIX, the parameterised cases build links first and check the result at the far end, while the
// single tests cover refused targets, a leftover temporary file and a failed write. On Windows the
// tests that need links, FIFOs or a size limit are declared as skipped, and the leftover-file test
// is run with both path separators instead.
const std::string temp = "$DOTWELL.$$$";

// Reads the link itself without following it. readlink adds no terminating NUL, so the string is
// built from the returned length; a missing path or a plain file gives "(no link)", which makes a
// link replaced by a file show up in a comparison.
std::string link_text(const std::string& path) {
    char buffer[4096];
    ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string("(no link)") : std::string(buffer, static_cast<size_t>(n));
}

struct LinkCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> links; // path, target ("@" = the folder)
    std::string option;                                     // the -f word
    std::string target;                                     // the file that is rewritten
    bool decoy;                                             // ./x.ps, which must stay as it is
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw contents.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkedInputs : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkedInputs, RewriteTheFileTheLinkPointsTo) {
    const LinkCase& c = GetParam();
    TempFolder dir{"dotwell"};
    mkdir(dir.PathOf("sub").c_str(), 0755);
    mkdir(dir.PathOf("other").c_str(), 0755);
    dir.Write(c.target, "%!PS\nthe target\n");
    // The decoy sits where a relative target would land if resolved against the current directory:
    // sub/l.ps holds "x.ps", which means sub/x.ps and not ./x.ps.
    if (c.decoy) dir.Write("x.ps", "decoy\n");
    for (const auto& [path, target] : c.links) {
        // Expands a leading "@", since the temporary folder's path is known only at run time:
        // "@/other/x.ps" becomes that path followed by "/other/x.ps". Other targets are stored as
        // written, and may name links that are created later in the loop.
        std::string text = target[0] == '@' ? dir.path.string() + target.substr(1) : target;
        ASSERT_EQ(symlink(text.c_str(), dir.PathOf(path).c_str()), 0) << path;
    }
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", c.option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadWholeFile(dir.PathOf(c.target)), head_bytes + "%!PS\r\nthe target\r\n");
    for (const auto& [path, target] : c.links) {
        std::string text = target[0] == '@' ? dir.path.string() + target.substr(1) : target;
        EXPECT_EQ(link_text(dir.PathOf(path)), text) << path;
    }
    if (c.decoy) {
        EXPECT_EQ(ReadWholeFile(dir.PathOf("x.ps")), "decoy\n");
    } else {
        // Without a decoy, a rewrite that resolved the link wrongly could create ./x.ps, so its
        // absence is checked too.
        EXPECT_FALSE(dotwell_test::exists(dir.PathOf("x.ps")));
    }
    for (const char* folder : {"", "sub", "other"})
        EXPECT_FALSE(dotwell_test::exists(dir.PathOf(std::string(folder) + "/" + temp))) << folder;
}

// In the last case l.ps leads to sub/d/y.ps, and sub/d leads to other, so the next link is
// other/y.ps. Its "../sub/x.ps" counts from other and gives sub/x.ps; joining the texts without
// following sub/d would give sub/sub/x.ps. The lambda turns the case names into test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkedInputs,
    testing::Values(
        LinkCase{"relative_in_sub", {{"sub/l.ps", "x.ps"}}, "sub/l.ps", "sub/x.ps", true},
        LinkCase{"relative_in_sub_alone", {{"sub/l.ps", "x.ps"}}, "sub/l.ps", "sub/x.ps", false},
        LinkCase{"up_and_over", {{"sub/l.ps", "../other/x.ps"}}, "sub/l.ps", "other/x.ps", true},
        LinkCase{"chain",
                 {{"l.ps", "sub/m.ps"}, {"sub/m.ps", "../other/n.ps"}, {"other/n.ps", "x.ps"}},
                 "l.ps",
                 "other/x.ps",
                 true},
        LinkCase{"absolute", {{"sub/l.ps", "@/other/x.ps"}}, "sub/l.ps", "other/x.ps", true},
        LinkCase{"through_a_linked_folder",
                 {{"sub/d", "../other"}, {"l.ps", "sub/d/y.ps"}, {"other/y.ps", "../sub/x.ps"}},
                 "l.ps",
                 "sub/x.ps",
                 true}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST(FilePlace, LinkToSomethingElseThanAFileIsRefused) {
    TempFolder dir{"dotwell"};
    mkdir(dir.PathOf("folder").c_str(), 0755);
    mkfifo(dir.PathOf("pipe").c_str(), 0644);
    struct Case {
        const char* target;
        const char* reason;
    };
    // The FIFO has no writer, so a plain blocking open for reading would hang rather than fail.
    // The missing target is the one case where the system's own error text is the reason.
    for (const Case& c : {Case{"folder", "not a regular file"}, Case{"pipe", "not a regular file"},
                          Case{"missing.ps", "No such file or directory"},
                          Case{"/dev/null", "not a regular file"}}) {
        const char* target = c.target;
        // symlink fails if the name exists, so the previous round's link goes first; in the first
        // round there is none and the failure is ignored.
        unlink(dir.PathOf("l.ps").c_str());
        ASSERT_EQ(symlink(target, dir.PathOf("l.ps").c_str()), 0);
        auto r = dotwell_test::run_dotwell(dir.path, {"-f", "l.ps"});
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_EQ(r.err, std::string("***** Warning: Unable to open Font File for reading\n"
                                     "dotwell: l.ps: ") +
                             c.reason + "\n")
            << target;
        EXPECT_EQ(link_text(dir.PathOf("l.ps")), target);
        // The exact listing also proves that the dangling link did not cause missing.ps to be
        // created.
        EXPECT_EQ(list_dir(dir.path), (std::vector<std::string>{"folder", "l.ps", "pipe"}));
    }
}

// A leftover temporary file guards its own folder, and only that one.
TEST(FilePlace, TheTemporaryFileBelongsToTheFilesFolder) {
    TempFolder dir{"dotwell"};
    mkdir(dir.PathOf("sub").c_str(), 0755);
    dir.Write("sub/a.ps", "a\n");
    dir.Write("sub/x.ps", "x\n");
    ASSERT_EQ(symlink("sub/x.ps", dir.PathOf("l.ps").c_str()), 0);
    dir.Write("sub/" + temp, "saved\n");
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "sub/a.ps"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, dotwell_test::guard_exists_warnings("sub/" + temp));
    // The link is in the top folder but its target is in sub, so the same warning with the "sub/"
    // prefix is expected as for sub/a.ps.
    r = dotwell_test::run_dotwell(dir.path, {"-f", "l.ps"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, dotwell_test::guard_exists_warnings("sub/" + temp));
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/a.ps")), "a\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/x.ps")), "x\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/" + temp)), "saved\n");

    // One in the current directory stops no run on a file elsewhere, and is left alone.
    rename(dir.PathOf("sub/" + temp).c_str(), dir.PathOf(temp).c_str());
    r = dotwell_test::run_dotwell(dir.path, {"-f", "sub/a.ps"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/a.ps")), head_bytes + "a\r\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf(temp)), "saved\n");
    EXPECT_EQ(list_dir(dir.PathOf("sub")), (std::vector<std::string>{"a.ps", "x.ps"}));
}

TEST(FilePlace, AWriteErrorLeavesNothingBesideTheFile) {
    TempFolder dir{"dotwell"};
    mkdir(dir.PathOf("sub").c_str(), 0755);
    std::string input = "%!PS\n";
    // Stops at 100001 bytes: 5 for the first line and 2564 lines of 39. That is well over the
    // 40000-byte limit set below, so the output cannot be completed.
    while (input.size() < 100000)
        input += "newpath 0 0 moveto 72 72 lineto stroke\n";
    dir.Write("sub/a.ps", input);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "sub/a.ps"}, [] {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends a process by default; only if the
        // signal is ignored or handled does write report "File too large". The expected status and
        // warning therefore also require dotwell to survive the signal.
        struct rlimit limit = {40000, 40000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "***** Warning: Unable to write sub/a.ps: File too large; sub/a.ps is left "
                     "as it was\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/a.ps")), input);
    EXPECT_EQ(list_dir(dir.PathOf("sub")), std::vector<std::string>{"a.ps"});
}
#else
constexpr const char* needs = "symbolic links, FIFOs and a file-size limit";
POSIX_ONLY_TEST(LinkedInputs, RewriteTheFileTheLinkPointsTo, needs)
POSIX_ONLY_TEST(FilePlace, LinkToSomethingElseThanAFileIsRefused, needs)

// The temporary file is made beside the file, in its own folder, whichever separator names it;
// one in the current directory stops no run on a file elsewhere, and is left alone.
TEST(FilePlace, TheTemporaryFileBelongsToTheFilesFolder) {
    TempFolder dir{"dotwell"};
    const std::string temp = "$DOTWELL.$$$";
    std::filesystem::create_directory(dir.path / "sub");
    dir.Write("sub/a.ps", "a\n");
    dir.Write("sub/" + temp, "saved\n");
    for (const std::string name : {"sub/a.ps", "sub\\a.ps"}) {
        auto r = dotwell_test::run_dotwell(dir.path, {"-f", name});
        EXPECT_EQ(r.status, 1);
        // The first four characters are the folder and separator as typed, so "sub\a.ps" expects
        // the warning to name the temporary file with a backslash too.
        EXPECT_EQ(r.err, dotwell_test::guard_exists_warnings(name.substr(0, 4) + temp));
    }
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/a.ps")), "a\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/" + temp)), "saved\n");

    std::filesystem::rename(dir.path / "sub" / temp, dir.path / temp);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "sub\\a.ps"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/a.ps")), dotwell_test::head_bytes + "a\r\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf(temp)), "saved\n");
    EXPECT_EQ(dotwell_test::list_dir(dir.path / "sub"), std::vector<std::string>{"a.ps"});
}

POSIX_ONLY_TEST(FilePlace, AWriteErrorLeavesNothingBesideTheFile, needs)
#endif

} // namespace
