// The program: banner, help, the job-library settings, and the choice between the detail
// report of one file and the listing of a folder, a pattern or the current directory.
#include "lumidex/program.h"
#include "job/job_settings.h"
#include "job/scanner.h"
#include "lumidex/help_text.h"
#include "lumidex/paths.h"
#include "lumidex/printing.h"
#include "lumidex/script_modes.h"
#include "lumidex/terminal_text.h"
#include "lumidex/walker.h"

namespace {

void ReportScanFailure(const std::string& path, FILE* out, bool mask) {
    std::string shown;
    std::fprintf(out, "Error Accessing \"%s\"\n", Displayed(path.c_str(), mask, shown));
    PrintUsage(out);
}

struct LineContext {
    FILE* out;
    const Job* job;
    bool mask;
};

int16_t PrintLineOfJob(ListNode* entry, void* context) {
    auto* line = static_cast<LineContext*>(context);
    return PrintListingLineTo(line->out, static_cast<const FileEntry*>(entry), line->job,
                              line->mask);
}

} // namespace

int16_t ListOneFile(const std::string& path, void* context) {
    auto* session = static_cast<ListingSession*>(context);
    Job* job = ScanJobTo(path.c_str(), session->settings, session->out, session->err);
    if (job == nullptr) {
        ReportScanFailure(path, session->out, session->mask);
        return -1;
    }
    ++session->filesListed;
    LineContext line = {session->out, job, session->mask};
    ListForEach(&job->finishedFiles, PrintLineOfJob, &line);
    DestroyJob(job);
    return 0;
}

int16_t ReportOneFile(const std::string& path, const JobSettings& settings, FILE* out, FILE* err,
                      bool mask) {
    Job* job = ScanJobTo(path.c_str(), settings, out, err);
    if (job == nullptr) {
        ReportScanFailure(path, out, mask);
        return -1;
    }
    PrintFileReportTo(out, job, mask);
    DestroyJob(job);
    return 0;
}

int RunLumidex(const std::vector<std::string>& args, const FileSystem& fs, FILE* out, FILE* err,
               bool terminal) {
    if (!args.empty() && args[0] == "--version") {
        std::fprintf(out, "lumidex %s\n", lumidexVersion);
        return 0;
    }
    if (!args.empty() && StartsScriptModes(args[0]))
        return RunScriptModes(args, fs, out, err, terminal);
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

    JobCheckDuplicates = 1;
    JobNestingLimit = 1;
    JobShowWarnings = 0;
    JobStdinByName = 0; // a file named stdin is that file, never the terminal
    const JobSettings settings = CurrentJobSettings();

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
        return 0;
    }

    std::string shown;
    std::fprintf(out, "\nDirectory Of %s\n\n", Displayed(working_path.c_str(), terminal, shown));
    ListingSession session = {settings, out, err, 0, terminal};
    std::string failure;
    WalkDirectory(working_path, ListOneFile, &session, fs, &failure);
    if (!failure.empty())
        std::fprintf(out, "Cannot read the directory %s\n",
                     Displayed(failure.c_str(), terminal, shown));
    std::fprintf(out, "\t%d File(s).\n", static_cast<int>(session.filesListed));
    return 0;
}
