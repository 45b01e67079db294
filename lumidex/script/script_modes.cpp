// The entry of the scripting modes: the command line, the working operands, then the run the
// options choose.
#include "lumidex/script/script_modes.h"

#include "lumidex/help_text.h"
#include "lumidex/operand_run.h"
#include "lumidex/scan_settings.h"
#include "lumidex/script/script_options.h"
#include "lumidex/script/script_runs.h"

// Decides from the first argument whether the scripting modes take over, then turns the arguments
// into one ScriptRun and hands it to WriteRecords or ListRecursively. The options are parsed
// before the operands are looked at, so a usage error or a call for help ends the run with its own
// status first.
bool StartsScriptModes(const std::string& first) {
    return first == "--json" || first == "--csv" || first.starts_with("--csv=") ||
           first == "--recursive";
}

int RunScriptModes(const std::vector<std::string>& args, const FileSystem& fs,
                   const RunOptions& runOptions) {
    FILE* const out = runOptions.out;
    FILE* const err = runOptions.err;
    const ScriptOptions options = ParseScriptOptions(args);
    if (int status; EndsAtUsageOrHelp(options.error, options.help, out, err, &status))
        return status;
    const bool records = options.format != ScriptFormat::Listing;

    // Output that carries records must hold nothing else, so the banner is for the listing alone,
    // and the message below goes to err for records.
    if (!records) PrintBanner(out);
    std::vector<std::string> operands;
    std::string reason;
    if (!WorkingOperands(options.operands, fs, &operands, &reason)) {
        std::fprintf(records ? err : out, "%sCannot read the current directory: %s\n",
                     records ? "lumidex: " : "", reason.c_str());
        return 1;
    }
    // Has to come before WriteRecords puts out its first bytes.
    if (options.format == ScriptFormat::Csv) WriteInBinary(out); // its rows end in CR LF
    // Filled by position: the values must keep the order of ScriptRun's fields.
    const ScriptRun run = {&fs,
                           LumidexJobSettings(),
                           out,
                           err,
                           runOptions.terminal,
                           runOptions.errTerminal,
                           runOptions.scanWorkers,
                           options.recursive,
                           options.format,
                           options.spreadsheet};
    return records ? WriteRecords(run, operands) : ListRecursively(run, operands);
}
