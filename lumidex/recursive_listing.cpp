// The recursive listing: after one banner, each folder's "Directory Of" block and count line as
// a default run on that folder prints them, then the total over all folders. A file that cannot
// be scanned ends its folder's block as it ends a default run (its diagnostic, "Error Accessing",
// the usage text, the count so far); the walk goes on with the next folder, and the status is 1.
#include <cinttypes>

#include "job/scanner.h"
#include "lumidex/folder_tree.h"
#include "lumidex/help_text.h"
#include "lumidex/printing.h"
#include "lumidex/program.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/script_runs.h"
#include "lumidex/terminal_text.h"
#include "lumidex/walker.h"

namespace {

struct ListingState {
    const ScriptRun* run;
    ScanCrew* crew;
    ListingSession session; // of the current folder: how it prints, how many it listed
    int64_t found = 0;      // files of the current operand, listed or not
    int64_t total = 0;
    int64_t folders = 0;
    bool failed = false;
};

// Each file renders as the default listing renders it; a file that cannot be scanned ends its
// folder's block as it ends a default run on the folder.
int16_t DeliverFile(size_t index, const std::string& path, HeldScan* scan, int16_t rendered,
                    void* context) {
    auto* state = static_cast<ListingState*>(context);
    ++state->found;
    if (rendered != 0) state->failed = true;
    return DeliverListedFile(index, path, scan, rendered, &state->session);
}

void ListFiles(ListingState* state, const PathList& paths) {
    const ScriptRun& run = *state->run;
    const ScanSteps steps = {RenderListedFile, &run.terminal, DeliverFile, state};
    ScanInOrder(paths, run.settings, state->crew, steps);
}

void PrintHeader(const ScriptRun& run, const std::string& operand) {
    std::string shown;
    std::fprintf(run.out, "\nDirectory Of %s\n\n", Displayed(operand.c_str(), run.terminal, shown));
}

void EndBlock(ListingState* state) {
    std::fprintf(state->run->out, "\t%d File(s).\n", static_cast<int>(state->session.filesListed));
    state->total += state->session.filesListed;
    state->folders += 1;
    state->session.filesListed = 0;
}

void ListFolder(const std::string& operand, void* context) {
    auto* state = static_cast<ListingState*>(context);
    const ScriptRun& run = *state->run;
    PrintHeader(run, operand);
    std::string failure;
    ListFiles(state, WalkPaths(operand, *run.fs, &failure));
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
    ScanCrew crew(run.fs->scan_workers);
    ListingState state{&run, &crew, {run.settings, run.out, run.err}};
    for (const std::string& operand : operands) {
        state.found = 0;
        switch (KindOfOperand(operand, *run.fs)) {
        case OperandKind::File:
            PrintHeader(run, operand);
            ListFiles(&state, OnePath(operand));
            EndBlock(&state);
            break;
        case OperandKind::Device:
            PrintHeader(run, operand);
            EndBlock(&state);
            SayNotAFile(run.err, operand, run.errTerminal);
            state.failed = true;
            break;
        case OperandKind::Search:
            VisitFolderTree(operand, run.recursive, *run.fs, ListFolder, &state);
            if (state.found == 0 && !NamesExistingFolder(operand, *run.fs)) {
                SayNoMatch(run.err, operand, run.errTerminal);
                state.failed = true;
            }
            break;
        }
    }
    std::fprintf(run.out, "\n\t%" PRId64 " File(s) in %" PRId64 " Folder(s).\n", state.total,
                 state.folders);
    return state.failed ? 1 : 0;
}
