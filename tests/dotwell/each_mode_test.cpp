// dotwell --each over a folder of mixed files: one line a file, the summary, the status, and
// every file but those rewritten left as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "dotwell/dotwell.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

using dotwell_test::head_bytes;

const std::string text = "%!PS\nshowpage\n";
#ifdef _WIN32
const std::string folder_reason = "Permission denied"; // as Windows opens a folder as a file
#else
const std::string folder_reason = "not a regular file";
#endif
// A function, not a constant: head_bytes lives in another file, whose constants may come later.
std::string rewritten_before() {
    return head_bytes + "%!PS\r\nshowpage\r\n";
}
const std::string font = "\x80\x01\x10\x00\x00\x00%!PS-AdobeFont-1.0: Foo\n";

struct MixedFolder {
    TempFolder dir{"dotwell"};
    MixedFolder() {
        dir.Write("a.ps", text);
        dir.Write("done.ps", rewritten_before());
        dir.Write("font.pfb", font);
        std::filesystem::create_directory(dir.path / "folder");
        std::filesystem::create_directory(dir.path / "sub");
        dir.Write("sub/b.ps", text);
        dir.Write("sub/$DOTWELL.$$$", "left by a killed run\n");
        dir.Write("z.ps", text);
    }
};

const std::vector<std::string> mixed = {"a.ps",     "done.ps",    "font.pfb", "folder",
                                        "sub/b.ps", "missing.ps", "z.ps"};

TEST(EachMode, EveryOutcomeAndTheSummary) {
    MixedFolder m;
    std::vector<std::string> args = {"--each", "-s"};
    args.insert(args.end(), mixed.begin(), mixed.end());
    auto r = dotwell_test::run_dotwell(m.dir.path, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out,
        "a.ps: rewritten\n"
        "done.ps: skipped: already rewritten by dotwell\n"
        "font.pfb: refused: font.pfb is a packed font (first bytes 80 01): the rewrite would "
        "change its binary data. Nothing was changed.\n"
        "folder: refused: Unable to open Font File for reading (" +
            folder_reason +
            ")\n"
            "sub/b.ps: refused: sub/$DOTWELL.$$$ was left by a run that did not finish and may "
            "hold the original of the file it rewrote: if that file is not whole, put it back "
            "with mv 'sub/$DOTWELL.$$$' FILE, else remove sub/$DOTWELL.$$$, then run dotwell "
            "again\n"
            "missing.ps: refused: Unable to open Font File for reading (No such file or "
            "directory)\n"
            "z.ps: rewritten\n"
            "7 files: 2 rewritten, 4 refused, 1 skipped\n");
    const std::string new_text = head_bytes + "%!PS\r\nshowpage\r\n";
    EXPECT_EQ(ReadWholeFile(m.dir.PathOf("a.ps")), new_text);
    EXPECT_EQ(ReadWholeFile(m.dir.PathOf("z.ps")), new_text);
    EXPECT_EQ(ReadWholeFile(m.dir.PathOf("done.ps")), rewritten_before());
    EXPECT_EQ(ReadWholeFile(m.dir.PathOf("font.pfb")), font);
    EXPECT_EQ(ReadWholeFile(m.dir.PathOf("sub/b.ps")), text);
    EXPECT_EQ(ReadWholeFile(m.dir.PathOf("sub/$DOTWELL.$$$")), "left by a killed run\n");
    EXPECT_EQ(dotwell_test::list_dir(m.dir.path),
              (std::vector<std::string>{"a.ps", "done.ps", "folder", "font.pfb", "sub", "z.ps"}));
}

TEST(EachMode, AgainRewritesWhatWasRewrittenAndAllRewrittenIsSuccess) {
    MixedFolder m;
    auto r = dotwell_test::run_dotwell(m.dir.path,
                                       {"--each", "--again", "-l", "133", "a.ps", "done.ps"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "a.ps: rewritten\ndone.ps: rewritten\n2 files: 2 rewritten, 0 refused, 0 "
                     "skipped\n");
    EXPECT_TRUE(ReadWholeFile(m.dir.PathOf("done.ps")).starts_with(head_bytes + "%\r\n"));
}

TEST(EachMode, UsageErrorsChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    for (const Case& c :
         {Case{{"--each"}, 2}, Case{{"--each", "-z", "a.ps"}, 2}, Case{{"--each", "-f", "a.ps"}, 2},
          Case{{"--each", "-l", "0", "a.ps"}, 1}, Case{{"--each", "-l", "133", "a.ps"}, 1}}) {
        MixedFolder m;
        auto r = dotwell_test::run_dotwell(m.dir.path, c.args, [] {
            dotwell_test::set_variable("DOTWELL_PASSWORD", "no number");
        });
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadWholeFile(m.dir.PathOf("a.ps")), text);
    }
}

} // namespace
