// The recursive listing: after one banner, each folder's "Directory Of" block and count line as
// a default run on that folder prints them, then the total over all folders. A file that cannot
// be scanned ends its folder's block as it ends a default run (its diagnostic, "Error Accessing",
// the usage text, the count so far); the walk goes on with the next folder, and the status is 1.
#include <cinttypes>

#include "job/scanner.h"
#include "lumidex/folder_tree.h"
#include "lumidex/help_text.h"
#include "lumidex/printing.h"
#include "lumidex/script_runs.h"
#include "lumidex/terminal_text.h"
#include "lumidex/walker.h"

namespace {

struct ListingState {
    const ScriptRun* run;
    int64_t listed = 0; // in the current folder
    int64_t found = 0;  // files of the current operand, listed or not
    int64_t total = 0;
    int64_t folders = 0;
    bool failed = false;
};

struct LineContext {
    FILE* out;
    const Job* job;
    bool mask;
};

int16_t PrintLine(ListNode* entry, void* context) {
    auto* line = static_cast<LineContext*>(context);
    return PrintListingLineTo(line->out, static_cast<const FileEntry*>(entry), line->job,
                              line->mask);
}

int16_t ListFile(const std::string& path, void* context) {
    auto* state = static_cast<ListingState*>(context);
    const ScriptRun& run = *state->run;
    ++state->found;
    Job* job = ScanJobTo(path.c_str(), run.settings, run.out, run.err);
    if (job == nullptr) {
        std::string shown;
        std::fprintf(run.out, "Error Accessing \"%s\"\n",
                     Displayed(path.c_str(), run.terminal, shown));
        PrintUsage(run.out);
        state->failed = true;
        return -1; // as a default run on the folder: its block ends at that file
    }
    ++state->listed;
    LineContext line = {run.out, job, run.terminal};
    ListForEach(&job->finishedFiles, PrintLine, &line);
    DestroyJob(job);
    return 0;
}

void PrintHeader(const ScriptRun& run, const std::string& operand) {
    std::string shown;
    std::fprintf(run.out, "\nDirectory Of %s\n\n", Displayed(operand.c_str(), run.terminal, shown));
}

void EndBlock(ListingState* state) {
    std::fprintf(state->run->out, "\t%d File(s).\n", static_cast<int>(state->listed));
    state->total += state->listed;
    state->folders += 1;
    state->listed = 0;
}

void ListFolder(const std::string& operand, void* context) {
    auto* state = static_cast<ListingState*>(context);
    const ScriptRun& run = *state->run;
    PrintHeader(run, operand);
    std::string failure;
    WalkDirectory(operand, ListFile, state, *run.fs, &failure);
    if (!failure.empty()) {
        std::string shown;
        std::fprintf(run.out, "Cannot read the directory %s\n",
                     Displayed(failure.c_str(), run.terminal, shown));
        state->failed = true;
    }
    EndBlock(state);
}

} // namespace

int ListRecursively(const ScriptRun& run, const std::vector<std::string>& operands) {
    ListingState state{&run};
    for (const std::string& operand : operands) {
        state.found = 0;
        switch (KindOfOperand(operand, *run.fs)) {
        case OperandKind::File:
            PrintHeader(run, operand);
            ListFile(operand, &state);
            EndBlock(&state);
            break;
        case OperandKind::Device:
            PrintHeader(run, operand);
            EndBlock(&state);
            SayNotAFile(run.err, operand);
            state.failed = true;
            break;
        case OperandKind::Search:
            VisitFolderTree(operand, run.recursive, *run.fs, ListFolder, &state);
            if (state.found == 0 && !NamesExistingFolder(operand, *run.fs)) {
                SayNoMatch(run.err, operand);
                state.failed = true;
            }
            break;
        }
    }
    std::fprintf(run.out, "\n\t%" PRId64 " File(s) in %" PRId64 " Folder(s).\n", state.total,
                 state.folders);
    return state.failed ? 1 : 0;
}
