// The built dotwell's command line: texts and statuses of the runs that end before any rewrite,
// and that such runs leave every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "dotwell/dotwell.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

using dotwell_test::run_dotwell;

const std::string usage = dotwell::text_block_string(dotwell::usage_text);
const std::string help = dotwell::text_block_string(dotwell::help_text);
const std::string sample = "%!PS-Adobe-3.0\n\x04\nshowpage\n";
// What is no regular file and would make a read wait: a FIFO in the folder on POSIX, a device
// name on Windows, where every folder has one.
#ifdef _WIN32
const std::string folder_reason = "Permission denied"; // as Windows opens a folder as a file
const std::string waiting = "NUL";
const std::vector<std::string> made = {"a.ps", "folder"};
#else
const std::string folder_reason = "not a regular file";
const std::string waiting = "pipe";
const std::vector<std::string> made = {"a.ps", "folder", "pipe"};
#endif

struct EarlyEnd {
    std::vector<std::string> options;
    int status;
    std::string err;
    std::string out = "";
};

// Named by its options: without this, GoogleTest prints the record's raw bytes, padding included.
// A long word is named by its start and its length, so that the name stays short.
void PrintTo(const EarlyEnd& c, std::ostream* os) {
    for (const std::string& option : c.options)
        if (option.size() > 16)
            *os << option.substr(0, 4) << "...(" << option.size() << " characters) ";
        else
            *os << option << ' ';
}

class CommandLineEnds : public testing::TestWithParam<EarlyEnd> {};

TEST_P(CommandLineEnds, ShowsTheTextAndTouchesNothing) {
    const EarlyEnd& c = GetParam();
    TempFolder dir{"dotwell"};
    dir.Write("a.ps", sample);
    std::filesystem::create_directory(dir.path / "folder");
#ifndef _WIN32
    mkfifo(dir.PathOf("pipe").c_str(), 0644);
#endif
    dotwell_test::RunResult r = run_dotwell(dir.path, c.options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), sample);
    EXPECT_EQ(dotwell_test::list_dir(dir.path), made);
}

const std::string long_help = dotwell::text_block_string(dotwell::long_help_text);

// The warning, then the name and the system's reason.
std::string unable_to_open(const std::string& reason) {
    return "***** Warning: Unable to open Font File for reading\ndotwell: " + reason + "\n";
}
const std::string out_of_range = "***** Warning: line screen out of range\n";

std::string unused(const std::string& words) {
    return "***** Warning: Unused words: " + words +
           "; dotwell rewrites one file a run (dotwell --each FILE... rewrites several). Nothing "
           "was changed.\n";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CommandLineEnds,
    testing::Values(
        EarlyEnd{{}, 1, "***** Warning: No arguments provided. No action taken.\n" + usage},
        EarlyEnd{{"-?"}, 0, usage}, EarlyEnd{{"-h"}, 0, help}, EarlyEnd{{"-H"}, 0, help},
        EarlyEnd{{"-z"}, 2, "dotwell: illegal option -- z\n" + usage},
        EarlyEnd{{"-f"}, 2, "dotwell: option requires an argument -- f\n" + usage},
        EarlyEnd{{"-f", "a.ps", "-l"}, 2, "dotwell: option requires an argument -- l\n" + usage},
        EarlyEnd{{"-f", "a.ps", "-h"}, 0, help},
        EarlyEnd{{"-f", "a.ps", "-s", "-?", "-t"}, 0, usage},
        EarlyEnd{{"-f", "a.ps", "-sz"}, 2, "dotwell: illegal option -- z\n" + usage},
        EarlyEnd{{"-f", "a.ps", "-" + std::string(dotwell_test::long_word, 's') + "x"},
                 2,
                 "dotwell: illegal option -- x\n" + usage},
        EarlyEnd{{"-f", "missing.ps"}, 1, unable_to_open("missing.ps: No such file or directory")},
        EarlyEnd{{"-f", "folder"}, 1, unable_to_open("folder: " + folder_reason)},
        EarlyEnd{{"-f", waiting}, 1, unable_to_open(waiting + ": not a regular file")}, // no wait
        EarlyEnd{{"-f", "a.ps", "-f", "missing.ps"},
                 1,
                 unable_to_open("missing.ps: No such file or directory")},
        // --help and --version wherever they stand, before anything acts.
        EarlyEnd{{"-f", "a.ps", "-s", "--help"}, 0, "", long_help},
        EarlyEnd{{"-z", "--version"}, 0, "", "dotwell " PSTOOLS_VERSION "\n"},
        EarlyEnd{{"--each", "a.ps", "--version", "--help"}, 0, "", "dotwell " PSTOOLS_VERSION "\n"},
        EarlyEnd{{"-l", "133", "-s"}, 1, "***** Warning: No input file given.\n"},
        EarlyEnd{{"a.ps"}, 2, unused("a.ps")}, EarlyEnd{{"--", "-f", "a.ps"}, 2, unused("-f a.ps")},
        EarlyEnd{{"-f", "a.ps", "other.ps", "-l", "150"}, 2, unused("other.ps -l 150")},
        EarlyEnd{{"-f", "a.ps", "--", "-s"}, 2, unused("-s")},
        EarlyEnd{{"-f", "a.ps", "-", "-s"}, 2, unused("- -s")},
        // Only a whole number from 1 to 400, as typed, is a line screen.
        EarlyEnd{{"-f", "a.ps", "-l", "abc"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", "0"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-ls"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", "1,33"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", "-5"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", "401"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", "70000"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", "65669"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", " 133"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", "+133"}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", ""}, 1, out_of_range},
        EarlyEnd{{"-f", "a.ps", "-l", "500", "-l", "133"}, 1, out_of_range},
        EarlyEnd{{"--help"}, 0, "", long_help},
        EarlyEnd{{"--version"}, 0, "", "dotwell " PSTOOLS_VERSION "\n"}));

TEST(CommandLine, BadPasswordEndsTheRunBeforeAnythingChanges) {
    for (const char* value : {"abc", "", "12x", "99999999999", " 1", "(open", "(a) (b)", "(a\\)"}) {
        TempFolder dir{"dotwell"};
        dir.Write("a.ps", sample);
        auto r = run_dotwell(dir.path, {"-f", "a.ps", "-l", "133"},
                             [&] { dotwell_test::set_variable("DOTWELL_PASSWORD", value); });
        EXPECT_EQ(r.status, 1) << value;
        EXPECT_EQ(r.err, "***** Warning: DOTWELL_PASSWORD is not a decimal integer\n");
        EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), sample);
        EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});
    }
}

} // namespace
