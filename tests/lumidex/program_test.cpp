// The program's in-process entry, RunLumidex, on the in-memory DOS tree: help, the current
// directory, a name that does not exist and an empty folder, each printed whole, without a process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumidex/program.h"
#include "memory_file_system.h"
#include "program_texts.h"
#include "support/captured_output.h"

namespace {

// The current folder holds nothing a listing shows: a hidden file and a folder.
MemoryDirectory Tree() {
    MemoryDirectory tree;
    tree.entries = {
        {"C:\\PS", DOS_DIRECTORY},
        {"C:\\PS\\HIDDEN.PS", DOS_HIDDEN},
        {"C:\\PS\\SUB", DOS_DIRECTORY},
        {"C:\\EMPTY", DOS_DIRECTORY},
    };
    tree.current = "C:\\PS";
    return tree;
}

std::string Listing(const std::string& header) {
    return banner + "\nDirectory Of " + header + "\n\n\t0 File(s).\n";
}

TreeRun RunOnTree(const std::vector<std::string>& args) {
    return RunLumidexOnTree(Tree(), args);
}

TEST(RunLumidex, ModesOnTheMemoryTree) {
    const std::string noSuch = "lumidex: C:\\PS\\NOSUCH.PS: no such file or folder\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::vector<std::string> searches; // what the directory search was asked for
        std::string err = "";
    } cases[] = {
        {{"?"}, banner + usage, {}},
        {{"?x", "C:\\PS"}, banner + usage, {}},
        // The current directory is shown by its full path, never as the dot.
        {{"."}, Listing("C:\\PS"), {"C:\\PS\\*.*"}},
        {{}, Listing("C:\\PS"), {"C:\\PS\\*.*"}},
        // A name that does not exist takes the listing route and finds nothing.
        {{"C:\\PS\\NOSUCH.PS"}, Listing("C:\\PS\\NOSUCH.PS"), {"C:\\PS\\NOSUCH.PS"}, noSuch},
        {{"C:\\EMPTY"}, Listing("C:\\EMPTY"), {"C:\\EMPTY\\*.*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(no argument)" : c.args[0]);
        const TreeRun run = RunOnTree(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.searches, c.searches);
    }
}

// The hints of the usual mistakes go to the error stream alone: the listing stays what it has
// always been, byte for byte, and the status stays 0.
TEST(RunLumidex, HintsOfTheUsualMistakes) {
    const std::string seeHelp = ": no such file or folder; see lumidex --help\n";
    const std::string firstOnly = "lumidex: only the first argument is read; quote a pattern "
                                  "('*.eps') or use --json for several\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        // Options misspelt or of other programs: words that begin with "-".
        {{"--jsno"}, Listing("--jsno"), "lumidex: --jsno" + seeHelp},
        {{"-h"}, Listing("-h"), "lumidex: -h" + seeHelp},
        {{"-v"}, Listing("-v"), "lumidex: -v" + seeHelp},
        {{"--"}, Listing("--"), "lumidex: --" + seeHelp},
        {{"-?"}, Listing("-?"), "lumidex: -?" + seeHelp},
        {{"NOSUCH"}, Listing("NOSUCH"), "lumidex: NOSUCH: no such file or folder\n"},
        {{"C:\\NOSUCH\\"},
         Listing("C:\\NOSUCH\\"),
         "lumidex: C:\\NOSUCH\\: no such file or folder\n"},
        // What exists, and a pattern that matches nothing in a folder that does, is no mistake.
        {{"C:\\EMPTY\\"}, Listing("C:\\EMPTY\\"), ""},
        {{"C:\\EMPTY\\*.EPS"}, Listing("C:\\EMPTY\\*.EPS"), ""},
        {{"C:"}, Listing("C:"), ""},
        {{"C:\\"}, Listing("C:\\"), ""},
        // A pattern the shell expanded: only the first name is read.
        {{"C:\\EMPTY", "B.EPS", "C.EPS"}, Listing("C:\\EMPTY"), firstOnly},
        {{".", "B.EPS"}, Listing("C:\\PS"), firstOnly},
        {{"--jsno", "x"}, Listing("--jsno"), "lumidex: --jsno" + seeHelp + firstOnly},
        // Help reads one argument by design.
        {{"?", "x"}, banner + usage, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const TreeRun run = RunOnTree(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

} // namespace
