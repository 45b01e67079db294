// The one run over a mode's operands: each operand reaches the step for what it names, in the
// order given, and an operand that names nothing to read is said once and fails the run.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "lumidex/operand_run.h"
#include "memory_file_system.h"
#include "support/captured_output.h"

namespace {

struct Seen {
    std::vector<std::string> steps; // "file A", "stdin -", "device D", "search S"
    int64_t found = 0;              // what each search says it found
};

void SawFile(const std::string& operand, void* seen) {
    static_cast<Seen*>(seen)->steps.push_back("file " + operand);
}
void SawStandardInput(const std::string& operand, void* seen) {
    static_cast<Seen*>(seen)->steps.push_back("stdin " + operand);
}
void SawDevice(const std::string& operand, void* seen) {
    static_cast<Seen*>(seen)->steps.push_back("device " + operand);
}
int64_t SawSearch(const std::string& operand, void* seen) {
    static_cast<Seen*>(seen)->steps.push_back("search " + operand);
    return static_cast<Seen*>(seen)->found;
}

MemoryDirectory Tree() {
    MemoryDirectory tree;
    tree.entries = {{"C:\\JOB", DOS_DIRECTORY}, {"C:\\JOB\\A.PS", 0}, {"C:\\NUL", DOS_DEVICE}};
    return tree;
}

struct Case {
    std::vector<std::string> operands;
    int64_t found;
    bool withStandardInput;
    std::vector<std::string> steps;
    std::string err;
    bool named;
};

TEST(OperandRun, EachOperandReachesItsStepAndWhatNamesNothingIsSaid) {
    const std::vector<Case> cases = {
        {{"C:\\JOB\\A.PS", "-", "C:\\JOB\\*.PS"},
         1,
         true,
         {"file C:\\JOB\\A.PS", "stdin -", "search C:\\JOB\\*.PS"},
         "",
         true},
        // An existing folder matches though its search finds nothing; a pattern does not.
        {{"C:\\JOB", "C:\\JOB\\*.EPS"},
         0,
         true,
         {"search C:\\JOB", "search C:\\JOB\\*.EPS"},
         "lumidex: C:\\JOB\\*.EPS: no such file or folder\n",
         false},
        // A device is shown by the mode, then said, and never read; the run goes on past it.
        {{"C:\\NUL", "C:\\JOB\\A.PS"},
         0,
         true,
         {"device C:\\NUL", "file C:\\JOB\\A.PS"},
         "lumidex: C:\\NUL: not a regular file or folder\n",
         false},
        // A mode without a step for standard input searches "-" as a name.
        {{"-"}, 0, false, {"search -"}, "lumidex: -: no such file or folder\n", false},
    };
    for (const Case& c : cases) {
        MemoryDirectory tree = Tree();
        const FileSystem fs = MemoryFileSystem(&tree);
        Seen seen;
        seen.found = c.found;
        const OperandSteps steps = {SawFile, c.withStandardInput ? SawStandardInput : nullptr,
                                    SawDevice, SawSearch, &seen};
        CapturedOutput err;
        const bool named = RunOperands(c.operands, fs, err.File(), false, steps);
        EXPECT_EQ(seen.steps, c.steps) << c.operands[0];
        EXPECT_EQ(err.Text(), c.err) << c.operands[0];
        EXPECT_EQ(named, c.named) << c.operands[0];
    }
}

} // namespace
