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

TEST(RunLumidex, ModesOnTheMemoryTree) {
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::vector<std::string> searches; // what the directory search was asked for
    } cases[] = {
        {{"?"}, banner + usage, {}},
        {{"?x", "C:\\PS"}, banner + usage, {}},
        // The current directory is shown by its full path, never as the dot.
        {{"."}, Listing("C:\\PS"), {"C:\\PS\\*.*"}},
        {{}, Listing("C:\\PS"), {"C:\\PS\\*.*"}},
        // A name that does not exist takes the listing route and finds nothing.
        {{"C:\\PS\\NOSUCH.PS"}, Listing("C:\\PS\\NOSUCH.PS"), {"C:\\PS\\NOSUCH.PS"}},
        {{"C:\\EMPTY"}, Listing("C:\\EMPTY"), {"C:\\EMPTY\\*.*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(no argument)" : c.args[0]);
        MemoryDirectory tree = Tree();
        const FileSystem fs = MemoryFileSystem(&tree);
        CapturedOutput out;
        CapturedOutput err;
        EXPECT_EQ(RunLumidex(c.args, fs, out.File(), err.File()), 0);
        EXPECT_EQ(out.Text(), c.out);
        EXPECT_EQ(err.Text(), "");
        EXPECT_EQ(tree.searches, c.searches);
    }
}

} // namespace
