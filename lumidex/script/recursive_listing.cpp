// The recursive listing: after one banner, each folder's "Directory Of" block and count line as
// a default run on that folder prints them, then the total over all folders. The files of small
// folders are scanned together, a batch of folders at a time, and printed folder by folder. A file
// that cannot be scanned ends its folder's block as it ends a default run (its diagnostic, "Error
// Accessing", the usage text, the count so far); the walk goes on with the next folder, and the
// status is 1.
#include <cinttypes>

#include "job/scanner.h"
#include "lumidex/help_text.h"
#include "lumidex/listing/listing_session.h"
#include "lumidex/listing/printing.h"
#include "lumidex/listing/terminal_text.h"
#include "lumidex/operand_run.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/script/script_runs.h"
#include "lumidex/walk/folder_tree.h"
#include "lumidex/walk/walker.h"
#include "stream/handle.h"

namespace {

// A folder of the walk whose files wait to be scanned with those of the folders after it, so
// that small folders keep the crew busy together instead of waking it one by one.
struct PendingFolder {
    std::string operand;
    std::string failure; // why it could not be read; empty when it could
    size_t first;        // its files in the batch's list
    size_t count;
};

// Folders are gathered until their files are this many, or the folders this many.
constexpr size_t batchFiles = 512;
constexpr size_t batchFolders = 256;

struct ListingState {
    const ScriptRun* run;
    ScanCrew* crew;
    ListingSession session; // of the current folder: how it prints, how many it listed
    int64_t found = 0;      // files of the current operand, listed or not
    int64_t total = 0;
    int64_t folders = 0;
    bool failed = false;
    std::vector<PendingFolder> pending{}; // the batch, in walk order
    PathList batch{};                     // their files, whole paths
    size_t printing = 0;                  // the pending folder being printed
    bool skipping = false;                // its block ended at a file that could not be scanned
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

void EndFolder(ListingState* state, const PendingFolder& folder) {
    if (!folder.failure.empty()) {
        std::string shown;
        std::fprintf(state->run->out, "Cannot read the directory %s\n",
                     Displayed(folder.failure.c_str(), state->run->terminal, shown));
        state->failed = true;
    }
    EndBlock(state);
}

// Ends the blocks of the pending folders before the one that holds file index (all of them at
// the end of the batch) and begins the next.
void PrintUpTo(ListingState* state, size_t index) {
    const std::vector<PendingFolder>& pending = state->pending;
    while (state->printing < pending.size() &&
           index >= pending[state->printing].first + pending[state->printing].count) {
        EndFolder(state, pending[state->printing]);
        if (++state->printing < pending.size())
            PrintHeader(*state->run, pending[state->printing].operand);
        state->skipping = false;
    }
}

// A file of the batch in its folder's block; a file that cannot be scanned ends that block, and
// the rest of its folder is dropped unseen, as a run on that folder alone would drop it.
int16_t DeliverBatchFile(size_t index, const std::string& path, HeldScan* scan, int16_t rendered,
                         void* context) {
    auto* state = static_cast<ListingState*>(context);
    PrintUpTo(state, index);
    if (state->skipping) return 0;
    DeliverFile(index, path, scan, rendered, state);
    state->skipping = rendered != 0;
    return 0;
}

void ScanBatch(ListingState* state) {
    if (state->pending.empty()) return;
    PrintHeader(*state->run, state->pending[0].operand);
    state->printing = 0;
    state->skipping = false;
    const ScanSteps steps = {RenderListedFile, &state->run->terminal, DeliverBatchFile, state};
    // A worker opens the folder of each file it scans: for folders of about one file each that
    // doubles the work, and the calling thread, which holds their chain, does it better alone.
    ScanCrew* crew = state->batch.size() >= 2 * state->pending.size() ? state->crew : nullptr;
    // The folders the walk has let go of are lent to the crew while it scans their files.
    handle_lend_folders(false);
    ScanInOrder(state->batch, state->run->settings, crew, steps);
    handle_return_folders();
    handle_lend_folders(true);
    PrintUpTo(state, state->batch.size());
    state->pending.clear();
    state->batch = PathList();
}

void ListFolder(const std::string& operand, void* context) {
    auto* state = static_cast<ListingState*>(context);
    std::string failure;
    const PathList files = WalkPaths(operand, *state->run->fs, &failure);
    state->pending.push_back({operand, failure, state->batch.size(), files.size()});
    std::string path;
    for (size_t i = 0; i < files.size(); ++i) {
        files.PathAt(i, &path);
        state->batch.Add(path);
    }
    // A folder's files are best scanned while the walk still holds the folder open: on one
    // thread, where there is no crew to keep busy, and for a folder of one file met while no
    // batch waits, which would not wake the crew.
    const bool alone =
        state->run->scanWorkers <= 1 || (files.size() <= 1 && state->pending.size() == 1);
    if (alone || state->batch.size() >= batchFiles || state->pending.size() >= batchFolders)
        ScanBatch(state);
}

void ListFile(const std::string& operand, void* context) {
    auto* state = static_cast<ListingState*>(context);
    PrintHeader(*state->run, operand);
    ListFiles(state, OnePath(operand));
    EndBlock(state);
}

// A device is a block of no file, then said.
void ListDevice(const std::string& operand, void* context) {
    auto* state = static_cast<ListingState*>(context);
    PrintHeader(*state->run, operand);
    EndBlock(state);
}

int64_t ListSearch(const std::string& operand, void* context) {
    auto* state = static_cast<ListingState*>(context);
    state->found = 0;
    handle_lend_folders(true);
    VisitFolderTree(operand, state->run->recursive, *state->run->fs, ListFolder, state);
    ScanBatch(state);
    handle_lend_folders(false);
    return state->found;
}

} // namespace

int ListRecursively(const ScriptRun& run, const std::vector<std::string>& operands) {
    ScanCrew crew(run.scanWorkers);
    ListingState state{&run, &crew, {run.settings, run.out, run.err}};
    // No step for standard input: "-" is a name here, as the listing reads none.
    const OperandSteps steps = {ListFile, nullptr, ListDevice, ListSearch, &state};
    if (!RunOperands(operands, *run.fs, run.err, run.errTerminal, steps)) state.failed = true;
    std::fprintf(run.out, "\n\t%" PRId64 " File(s) in %" PRId64 " Folder(s).\n", state.total,
                 state.folders);
    return state.failed ? 1 : 0;
}
