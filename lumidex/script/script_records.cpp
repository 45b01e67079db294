// The records run: one JSON line or CSV row per file, every operand in order. A file that cannot
// be scanned is a record with its error and the walk goes on; an operand that matches nothing
// and a folder that cannot be read are said on the error stream. The files of a walk's small
// folders are read together, a batch of folders at a time, so that they keep the crew busy.
#include <cstring>

#include "lumidex/listing/terminal_text.h"
#include "lumidex/operand_run.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/script/fact_writers.h"
#include "lumidex/script/file_facts.h"
#include "lumidex/script/named_reading.h"
#include "lumidex/script/script_runs.h"
#include "lumidex/walk/folder_tree.h"
#include "lumidex/walk/walker.h"
#include "lumidex/write_text.h"

namespace {

// A folder of the walk whose files wait to be read with those of the folders after it.
struct PendingFolder {
    std::string failure; // why it could not be read; empty when it could
    size_t end;          // one past its last file in the batch's list
};

// Folders are gathered until their files are this many, or the folders this many.
constexpr size_t batchFiles = 8192;
constexpr size_t batchFolders = 256;

struct RecordsState {
    const ScriptRun* run;
    ScanCrew* crew;
    int64_t found = 0; // files of the current operand
    bool failed = false;
    std::vector<PendingFolder> pending{}; // the batch, in walk order
    PathList batch{};                     // their files, whole paths
    size_t saying = 0;                    // the first pending folder not yet ended
};

// A record as a terminal shows it: the controls its text holds (a CSV field may hold a CR or an
// LF) show as "?", its line end stays.
std::string OnTerminal(const std::string& record) {
    const std::size_t end = record.find_last_not_of("\r\n") + 1;
    return MaskedText(std::string_view(record).substr(0, end)) + record.substr(end);
}

// On a scanning thread: the file read once, and its record.
int16_t RenderRecord(size_t, const std::string& path, HeldScan* scan, const void* context) {
    const ScriptRun& run = *static_cast<const ScriptRun*>(context);
    const NamedReading named = ReadNamedDocument(path);
    const DocumentReading& reading = named.reading;
    thread_local FileFacts facts; // each thread's row, filled again for every file
    if (reading.error.empty())
        FillFactsOfReading(path, reading, &facts);
    else
        facts = FactsOfFailure(path, reading.error, named.reason);
    scan->out = run.format == ScriptFormat::Csv ? CsvRow(facts, run.spreadsheet) : JsonLine(facts);
    if (run.terminal) scan->out = OnTerminal(scan->out);
    scan->err.clear(); // a record says it all
    return reading.error.empty() ? 0 : 1;
}

// The walk goes on after a file that could not be scanned.
// A file whose record memory could not hold even as a failure is said on the error stream.
int16_t DeliverRecord(size_t, const std::string& path, HeldScan* scan, int16_t rendered,
                      void* context) {
    auto* state = static_cast<RecordsState*>(context);
    ++state->found;
    if (rendered != 0) state->failed = true;
    Write(state->run->out, scan->out);
    if (scan->out.empty()) {
        std::string shown;
        std::fprintf(state->run->err, "lumidex: %s: %s",
                     Displayed(path.c_str(), state->run->errTerminal, shown), scan->err.c_str());
    }
    return 0;
}

void WriteFiles(RecordsState* state, const PathList& paths) {
    const ScriptRun& run = *state->run;
    const ScanSteps steps = {RenderRecord, &run, DeliverRecord, state, false};
    ScanInOrder(paths, run.settings, state->crew, steps);
}

// Ends the pending folders whose files all come before file index (all of them at the end of
// the batch): a folder that could not be read is said after its last record, as a walk that
// reads it alone says it.
void EndFoldersBefore(RecordsState* state, size_t index) {
    for (; state->saying < state->pending.size() && state->pending[state->saying].end <= index;
         ++state->saying) {
        const std::string& failure = state->pending[state->saying].failure;
        if (failure.empty()) continue;
        SayUnreadFolder(state->run->err, failure, state->run->errTerminal);
        state->failed = true;
    }
}

int16_t DeliverBatchRecord(size_t index, const std::string& path, HeldScan* scan, int16_t rendered,
                           void* context) {
    auto* state = static_cast<RecordsState*>(context);
    EndFoldersBefore(state, index);
    return DeliverRecord(index, path, scan, rendered, state);
}

void WriteBatch(RecordsState* state) {
    if (state->pending.empty()) return;
    state->saying = 0;
    const ScriptRun& run = *state->run;
    const ScanSteps steps = {RenderRecord, &run, DeliverBatchRecord, state, false};
    // Folders of about one file each are read better on the calling thread, which holds their
    // chain, than by workers that each open the folder of every file again.
    ScanCrew* crew = state->batch.size() >= 2 * state->pending.size() ? state->crew : nullptr;
    ScanInOrder(state->batch, run.settings, crew, steps);
    EndFoldersBefore(state, state->batch.size());
    state->pending.clear();
    state->batch = PathList();
}

// A file named alone.
void WriteFile(const std::string& operand, void* context) {
    WriteFiles(static_cast<RecordsState*>(context), OnePath(operand));
}

// Standard input, read here and recorded as "-".
void WriteStandardInput(const std::string&, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    HeldScan scan;
    const int16_t rendered = RenderRecord(0, "-", &scan, state->run);
    DeliverRecord(0, "-", &scan, rendered, state);
}

void GatherFolder(const std::string& operand, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    std::string failure;
    const PathList files = WalkPaths(operand, *state->run->fs, &failure);
    std::string path;
    for (size_t i = 0; i < files.size(); ++i) {
        files.PathAt(i, &path);
        state->batch.Add(path);
    }
    state->pending.push_back({std::move(failure), state->batch.size()});
    if (state->batch.size() >= batchFiles || state->pending.size() >= batchFolders)
        WriteBatch(state);
}

int64_t WriteSearch(const std::string& operand, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    state->found = 0;
    VisitFolderTree(operand, state->run->recursive, *state->run->fs, GatherFolder, state);
    WriteBatch(state);
    return state->found;
}

} // namespace

int WriteRecords(const ScriptRun& run, const std::vector<std::string>& operands) {
    ScanCrew crew(run.scanWorkers);
    RecordsState state{&run, &crew};
    // A spreadsheet reads the file as UTF-8 only after a byte order mark.
    if (run.format == ScriptFormat::Csv && run.spreadsheet) Write(run.out, "\xEF\xBB\xBF");
    if (run.format == ScriptFormat::Csv) Write(run.out, CsvHeader());
    const OperandSteps steps = {WriteFile, WriteStandardInput, nullptr, WriteSearch, &state};
    if (!RunOperands(operands, *run.fs, run.err, run.errTerminal, steps)) state.failed = true;
    return state.failed ? 1 : 0;
}
