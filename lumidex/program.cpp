// The program: the version, the choice of the mode a first option starts, and otherwise the
// banner, help, the detail report of one file or the listing of a folder, a pattern or the
// current directory.
#include "lumidex/program.h"
#include <new>

#include "job/job_errors.h"
#include "job/scanner.h"
#include "lumidex/check/check_mode.h"
#include "lumidex/help_text.h"
#include "lumidex/listing/listing_session.h"
#include "lumidex/listing/terminal_text.h"
#include "lumidex/operand_run.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/scan_settings.h"
#include "lumidex/script/script_modes.h"
#include "lumidex/sheet/sheet_mode.h"
#include "lumidex/walk/paths.h"
#include "lumidex/walk/walker.h"

namespace {

// Whether the argument, given first, starts a mode of its own: the scripting modes, the check or
// the job sheet.
bool StartsAMode(const std::string& first) {
    return StartsScriptModes(first) || first == "--check" || AsksForSheet({first});
}

// The mode of a run that StartsAMode: the job sheet or the check where the leading options ask
// for them, else the scripting modes.
int RunMode(const std::vector<std::string>& args, const FileSystem& fs, const RunOptions& run) {
    if (AsksForSheet(args)) return RunSheet(args, fs, run);
    if (AsksForCheck(args)) return RunCheck(args, fs, run);
    return RunScriptModes(args, fs, run);
}

// The hints of the usual mistakes, on the error stream after what the run printed: a name that
// is no file or folder (an option misspelt, most often), and the arguments beyond the first.
void HintAtMistakes(const std::vector<std::string>& args, int32_t listed, const FileSystem& fs,
                    FILE* err) {
    const std::string& first = args[0];
    const bool optionLike = first.size() > 1 && first[0] == '-';
    const PathParts parts = SplitPath(first);
    // A drive or a root, which the status query misses, is there.
    const bool driveOrRoot =
        parts.name.empty() && parts.extension.empty() &&
        (parts.directory.empty() || parts.directory == "/" || parts.directory == "\\");
    const bool exists = first == "." || driveOrRoot ||
                        fs.status(&fs, first) != PathStatus::NotFound ||
                        NamesExistingFolder(first, fs);
    if (listed == 0 && !exists && (optionLike || !(parts.flags & PATH_WILDCARDS)))
        std::fprintf(err, "lumidex: %s: no such file or folder%s\n", first.c_str(),
                     optionLike ? "; see lumidex --help" : "");
    if (args.size() > 1)
        std::fputs("lumidex: only the first argument is read; quote a pattern ('*.eps') or use "
                   "--json for several\n",
                   err);
}

} // namespace

namespace {

int RunWhileMemoryLasts(const std::vector<std::string>& args, const FileSystem& fs,
                        const RunOptions& run) {
    FILE* const out = run.out;
    FILE* const err = run.err;
    const bool terminal = run.terminal;
    if (!args.empty() && args[0] == "--version") {
        std::fprintf(out, "lumidex %s\n", lumidexVersion);
        return 0;
    }
    if (!args.empty() && StartsAMode(args[0])) return RunMode(args, fs, run);
    PrintBanner(out);
    if (!args.empty() && args[0].starts_with('?')) {
        PrintUsage(out);
        return 0;
    }
    if (!args.empty() && args[0] == "--help") {
        PrintUsage(out);
        PrintScriptHelp(out);
        return 0;
    }

    const JobSettings settings = LumidexJobSettings();

    std::string working_path;
    if (!args.empty() && args[0] != ".") {
        working_path = args[0];
    } else {
        std::string reason;
        if (!fs.current_directory(&fs, &working_path, &reason)) {
            std::fprintf(out, "Cannot read the current directory: %s\n", reason.c_str());
            return 0;
        }
    }

    if (!(SplitPath(working_path).flags & PATH_WILDCARDS) &&
        fs.status(&fs, working_path) == PathStatus::RegularFile) {
        ReportOneFile(working_path, settings, out, err, terminal);
        HintAtMistakes(args, 1, fs, err);
        return 0;
    }

    std::string shown;
    std::fprintf(out, "\nDirectory Of %s\n\n", Displayed(working_path.c_str(), terminal, shown));
    ListingSession session = {settings, out, err, 0, terminal};
    std::string failure;
    const PathList paths = WalkPaths(working_path, fs, &failure);
    const ScanSteps steps = {RenderListedFile, &session.mask, DeliverListedFile, &session};
    ScanCrew crew(run.scanWorkers);
    ScanInOrder(paths, settings, &crew, steps);
    if (!failure.empty())
        std::fprintf(out, "Cannot read the directory %s\n",
                     Displayed(failure.c_str(), terminal, shown));
    std::fprintf(out, "\t%d File(s).\n", static_cast<int>(session.filesListed));
    if (!args.empty()) HintAtMistakes(args, session.filesListed, fs, err);
    return 0;
}

} // namespace

// Memory that runs out where no file is being scanned (the walk, the check's records) ends the
// run with the job library's error, never an abort; a file whose scan or printing runs out is
// one that could not be scanned (scan_ahead.cpp).
int RunLumidex(const std::vector<std::string>& args, const FileSystem& fs, const RunOptions& run) {
    try {
        return RunWhileMemoryLasts(args, fs, run);
    } catch (const std::bad_alloc&) {
        std::fprintf(run.err, "%s; Listing Files\n", JobErrorName(MemoryAllocationFailure));
        if (args.empty() || !StartsAMode(args[0])) return 0; // the listing's status
        return AsksForCheck(args) || AsksForSheet(args) ? 2 : 1;
    }
}
