// The records run: one JSON line or CSV row per file, every operand in order. A file that cannot
// be scanned is a record with its error and the walk goes on; an operand that matches nothing
// and a folder that cannot be read are said on the error stream.
#include <cstring>

#include "lumidex/fact_writers.h"
#include "lumidex/file_facts.h"
#include "lumidex/folder_tree.h"
#include "lumidex/named_reading.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/script_runs.h"
#include "lumidex/walker.h"

namespace {

struct RecordsState {
    const ScriptRun* run;
    ScanCrew* crew;
    int64_t found = 0; // files of the current operand
    bool failed = false;
};

void Write(FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

// On a scanning thread: the file read once, and its record.
int16_t RenderRecord(size_t, const std::string& path, HeldScan* scan, const void* context) {
    const ScriptRun& run = *static_cast<const ScriptRun*>(context);
    const NamedReading named = ReadNamedDocument(path);
    const DocumentReading& reading = named.reading;
    const FileFacts facts = reading.error.empty()
                                ? FactsOfReading(path, reading)
                                : FactsOfFailure(path, reading.error, named.reason);
    scan->out = run.format == ScriptFormat::Csv ? CsvRow(facts, run.spreadsheet) : JsonLine(facts);
    scan->err.clear(); // a record says it all
    return reading.error.empty() ? 0 : 1;
}

// The walk goes on after a file that could not be scanned.
int16_t DeliverRecord(size_t, const std::string&, HeldScan* scan, int16_t rendered, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    ++state->found;
    if (rendered != 0) state->failed = true;
    Write(state->run->out, scan->out);
    return 0;
}

void WriteFiles(RecordsState* state, const PathList& paths) {
    const ScriptRun& run = *state->run;
    const ScanSteps steps = {RenderRecord, &run, DeliverRecord, state, false};
    ScanInOrder(paths, run.settings, state->crew, steps);
}

// Standard input, read here and recorded as "-".
void WriteStandardInput(RecordsState* state) {
    HeldScan scan;
    const int16_t rendered = RenderRecord(0, "-", &scan, state->run);
    DeliverRecord(0, "-", &scan, rendered, state);
}

void WriteFolder(const std::string& operand, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    std::string failure;
    WriteFiles(state, WalkPaths(operand, *state->run->fs, &failure));
    if (!failure.empty()) {
        std::fprintf(state->run->err, "lumidex: Cannot read the directory %s\n", failure.c_str());
        state->failed = true;
    }
}

} // namespace

void SayNoMatch(FILE* err, const std::string& operand) {
    std::fprintf(err, "lumidex: %s: no such file or folder\n", operand.c_str());
}

void SayNotAFile(FILE* err, const std::string& operand) {
    std::fprintf(err, "lumidex: %s: not a regular file or folder\n", operand.c_str());
}

int WriteRecords(const ScriptRun& run, const std::vector<std::string>& operands) {
    ScanCrew crew(run.fs->scan_workers);
    RecordsState state{&run, &crew};
    // A spreadsheet reads the file as UTF-8 only after a byte order mark.
    if (run.format == ScriptFormat::Csv && run.spreadsheet) Write(run.out, "\xEF\xBB\xBF");
    if (run.format == ScriptFormat::Csv) Write(run.out, CsvHeader());
    for (const std::string& operand : operands) {
        state.found = 0;
        switch (KindOfOperand(operand, *run.fs)) {
        case OperandKind::File:
            WriteFiles(&state, OnePath(operand));
            break;
        case OperandKind::StandardInput:
            WriteStandardInput(&state);
            break;
        case OperandKind::Device:
            SayNotAFile(run.err, operand);
            state.failed = true;
            break;
        case OperandKind::Search:
            VisitFolderTree(operand, run.recursive, *run.fs, WriteFolder, &state);
            // An existing folder matches even when it holds no file.
            if (state.found == 0 && !NamesExistingFolder(operand, *run.fs)) {
                SayNoMatch(run.err, operand);
                state.failed = true;
            }
            break;
        }
    }
    return state.failed ? 1 : 0;
}
