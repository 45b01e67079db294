// The check's run: every operand's files read in turn, each reduced at once to what the check
// keeps of it; then the font files of the folders of the files and patterns named; then the
// fonts resolved across the run and the documents reported in order.
#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "lumidex/check_findings.h"
#include "lumidex/check_mode.h"
#include "lumidex/check_report.h"
#include "lumidex/folder_tree.h"
#include "lumidex/paths.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/script_options.h"
#include "lumidex/script_runs.h"
#include "lumidex/terminal_text.h"
#include "lumidex/walker.h"
#include "stream/handle.h"

namespace {

struct CheckState {
    const FileSystem* fs = nullptr;
    JobSettings settings; // unused: the files are read by the document reading, not scanned
    FILE* err = nullptr;
    bool errTerminal = false; // names in messages on err show their controls as "?"
    ScanCrew* crew = nullptr;
    std::vector<FileCheck> files;
    std::unordered_set<std::string> checked; // paths
    std::vector<std::string> fontFolders;    // of the files and patterns named, to look through
    std::vector<FileCheck> providers;        // font files found there
    int64_t found = 0;                       // files of the current operand
    bool unread = false;                     // an operand or a file could not be read
};

void KeepCheck(CheckState* state, const std::string& path, FileCheck check) {
    ++state->found;
    state->checked.insert(path);
    state->unread = state->unread || check.unreadable;
    if (check.role != CheckRole::Skipped) state->files.push_back(std::move(check));
}

void CheckFile(CheckState* state, const std::string& path) {
    KeepCheck(state, path, CheckOfScan(path, ScanForCheck(path)));
}

// A folder's files are read on the scanning threads, each reduced there to its check, which
// waits in its place in the list until its turn.
struct FolderChecks {
    std::vector<FileCheck>* checks;
};

int16_t CheckScanned(size_t index, const std::string& path, HeldScan*, const void* context) {
    (*static_cast<const FolderChecks*>(context)->checks)[index] =
        CheckOfScan(path, ScanForCheck(path));
    return 0;
}

struct FolderTurn {
    CheckState* state;
    std::vector<FileCheck>* checks;
};

int16_t KeepScanned(size_t index, const std::string& path, HeldScan*, int16_t, void* context) {
    auto* turn = static_cast<FolderTurn*>(context);
    KeepCheck(turn->state, path, std::move((*turn->checks)[index]));
    return 0;
}

void CheckFolder(const std::string& operand, void* context) {
    auto* state = static_cast<CheckState*>(context);
    std::string failure;
    const PathList paths = WalkPaths(operand, *state->fs, &failure);
    std::vector<FileCheck> checks(paths.size());
    // No reserve to the folder's size here: the run's lists grow geometrically, folder after
    // folder, instead of being moved whole at every folder.
    const FolderChecks render = {&checks};
    FolderTurn turn = {state, &checks};
    ScanInOrder(paths, state->settings, state->crew,
                {CheckScanned, &render, KeepScanned, &turn, false});
    if (!failure.empty()) {
        SayUnreadFolder(state->err, failure, state->errTerminal);
        state->unread = true;
    }
}

// The search that lists the folder a file or a pattern is in.
std::string FolderSearch(const std::string& operand, char separator) {
    const PathParts parts = SplitPath(operand);
    return JoinPath(parts.drive, parts.directory, separator) + "*.*";
}

void NoteFontFolder(CheckState* state, const std::string& operand) {
    std::string search = FolderSearch(operand, JoinSeparator(operand, *state->fs));
    if (std::find(state->fontFolders.begin(), state->fontFolders.end(), search) ==
        state->fontFolders.end())
        state->fontFolders.push_back(std::move(search));
}

// A file of a named file's folder that the run has not checked, and that may provide fonts.
int16_t IndexFontFile(const std::string& path, void* context) {
    auto* state = static_cast<CheckState*>(context);
    if (state->checked.contains(path) || !MayProvideFonts(path)) return 0;
    state->providers.push_back(CheckOfScan(path, ScanForCheck(path)));
    return 0;
}

void CheckOperand(CheckState* state, const std::string& operand, bool recursive) {
    state->found = 0;
    switch (KindOfOperand(operand, *state->fs)) {
    case OperandKind::File:
        CheckFile(state, operand);
        NoteFontFolder(state, operand);
        return;
    case OperandKind::StandardInput:
        CheckFile(state, operand);
        return;
    case OperandKind::Device:
        SayNotAFile(state->err, operand, state->errTerminal);
        state->unread = true;
        return;
    case OperandKind::Search:
        if (SplitPath(operand).flags & PATH_WILDCARDS) NoteFontFolder(state, operand);
        VisitFolderTree(operand, recursive, *state->fs, CheckFolder, state);
        if (state->found == 0 && !NamesExistingFolder(operand, *state->fs)) {
            SayNoMatch(state->err, operand, state->errTerminal);
            state->unread = true;
        }
        return;
    }
}

// The whole font list, read through the stream library's handle; false when it cannot be read,
// with the system's reason.
bool ReadFontList(const std::string& path, std::string* text, std::string* reason) {
    Handle* handle = handle_open(path.c_str());
    bool failed = handle == nullptr;
    if (handle != nullptr) {
        char block[4096];
        for (int32_t got; (got = handle_read(block, 1, sizeof block, handle)) > 0;)
            text->append(block, static_cast<std::size_t>(got));
        failed = handle_error(handle);
        handle_close(handle);
    }
    if (failed) *reason = LastFailureReason();
    return !failed;
}

void Write(FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

} // namespace

int RunCheck(const std::vector<std::string>& args, const FileSystem& fs, FILE* out, FILE* err,
             bool terminal, bool errTerminal) {
    const CheckOptions options = ParseCheckOptions(args);
    if (int status; EndsAtUsageOrHelp(options.error, options.help, out, err, &status))
        return status;
    ResidentFonts resident;
    if (!options.resident.empty()) {
        std::string text;
        std::string why;
        if (!ReadFontList(options.resident, &text, &why)) {
            std::string shown;
            std::fprintf(err, "lumidex: %s: cannot read the font list: %s\n",
                         Displayed(options.resident.c_str(), errTerminal, shown), why.c_str());
            return 2;
        }
        resident = ParseResidentFonts(text);
    }
    std::vector<std::string> operands;
    std::string reason;
    if (!WorkingOperands(options.operands, fs, &operands, &reason)) {
        std::fprintf(err, "lumidex: Cannot read the current directory: %s\n", reason.c_str());
        return 2;
    }

    CheckState state;
    state.fs = &fs;
    state.err = err;
    state.errTerminal = errTerminal;
    ScanCrew crew(fs.scan_workers);
    state.crew = &crew;
    for (const std::string& operand : operands)
        CheckOperand(&state, operand, options.recursive);
    for (const std::string& folder : state.fontFolders)
        WalkDirectory(folder, IndexFontFile, &state, fs);

    FontIndex index;
    for (const FileCheck& check : state.files)
        AddToFontIndex(check, &index);
    for (const FileCheck& check : state.providers)
        AddToFontIndex(check, &index);
    for (FileCheck& check : state.files) {
        if (check.role != CheckRole::Document) continue;
        ResolveFonts(&check, index, resident);
        Write(out, options.json ? CheckJson(check) : CheckText(check, terminal));
    }
    const CheckTotals totals = TotalsOf(state.files);
    Write(out, options.json ? SummaryJson(totals) : SummaryText(totals));
    if (state.unread) return 2;
    return totals.errors > 0 ? 1 : 0;
}
