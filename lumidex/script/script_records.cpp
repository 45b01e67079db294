// The records run: one JSON line or CSV row per file, every operand in order. A file that cannot
// be scanned is a record with its error and the walk goes on; an operand that matches nothing
// and a folder that cannot be read are said on the error stream. The files of a walk's small
// folders are read together, a batch of folders at a time, so that they keep the crew busy.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "lumidex/listing/terminal_text.h"
#include "lumidex/operand_run.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/script/fact_writers.h"
#include "lumidex/script/file_facts.h"
#include "lumidex/script/named_reading.h"
#include "lumidex/script/script_runs.h"
#include "lumidex/walk/folder_batches.h"
#include "lumidex/write_text.h"

namespace {

// Folders are gathered until their files are this many, or the folders this many.
constexpr BatchLimits batchLimits = {8192, 256};

// Each scanning thread's row of facts, filled again for every file it reads: made at the
// thread's first file of a run and freed with the run. (A row of the thread's own would need a
// destructor registered at its first use, which aborts where memory has run out.)
struct FactRows {
    uint64_t run; // tells this run's rows from a run's before it on the same thread
    std::mutex lock{};
    std::vector<std::unique_ptr<FileFacts>> rows{};
};
std::atomic<uint64_t> runsMade{0};
thread_local FileFacts* threadRow = nullptr;
thread_local uint64_t threadRowRun = 0;

FileFacts& RowOfThread(FactRows* rows) {
    if (threadRowRun != rows->run) {
        auto row = std::make_unique<FileFacts>();
        FileFacts* made = row.get();
        {
            const std::lock_guard<std::mutex> hold(rows->lock);
            rows->rows.push_back(std::move(row));
        }
        threadRow = made;
        threadRowRun = rows->run;
    }
    return *threadRow;
}

// What each file's record is made with, on the thread that reads it.
struct RecordsRender {
    const ScriptRun* run;
    FactRows* rows;
};

struct RecordsState {
    const ScriptRun* run;
    const RecordsRender* render;
    ScanCrew* crew;
    int64_t found = 0; // files of the current operand
    bool failed = false;
    const std::vector<BatchFolder>* folders = nullptr; // of the batch being written
    size_t saying = 0;                                 // the first of them not yet ended
};

// A record as a terminal shows it: the controls its text holds (a CSV field may hold a CR or an
// LF) show as "?", its line end stays.
std::string OnTerminal(const std::string& record) {
    const std::size_t end = record.find_last_not_of("\r\n") + 1;
    return MaskedText(std::string_view(record).substr(0, end)) + record.substr(end);
}

// On a scanning thread: the file read once, and its record.
int16_t RenderRecord(size_t, const std::string& path, HeldScan* scan, const void* context) {
    const auto* render = static_cast<const RecordsRender*>(context);
    const ScriptRun& run = *render->run;
    const NamedReading named = ReadNamedDocument(path);
    const DocumentReading& reading = named.reading;
    FileFacts& facts = RowOfThread(render->rows);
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
    const ScanSteps steps = {RenderRecord, state->render, DeliverRecord, state, false};
    ScanInOrder(paths, run.settings, state->crew, steps);
}

// Ends the pending folders whose files all come before file index (all of them at the end of
// the batch): a folder that could not be read is said after its last record, as a walk that
// reads it alone says it.
void EndFoldersBefore(RecordsState* state, size_t index) {
    const std::vector<BatchFolder>& folders = *state->folders;
    for (; state->saying < folders.size() && folders[state->saying].end <= index; ++state->saying) {
        const std::string& failure = folders[state->saying].failure;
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

void WriteBatch(FolderBatch* batch, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    state->folders = &batch->folders;
    state->saying = 0;
    const ScriptRun& run = *state->run;
    const ScanSteps steps = {RenderRecord, state->render, DeliverBatchRecord, state, false};
    // Folders of about one file each are read better on the calling thread, which holds their
    // chain, than by workers that each open the folder of every file again.
    const bool crewed = batch->files.size() >= 2 * batch->folders.size();
    ScanInOrder(batch->files, run.settings, crewed ? state->crew : nullptr, steps);
    EndFoldersBefore(state, batch->files.size());
}

// A file named alone.
void WriteFile(const std::string& operand, void* context) {
    WriteFiles(static_cast<RecordsState*>(context), OnePath(operand));
}

// Standard input, read here and recorded as "-".
void WriteStandardInput(const std::string&, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    HeldScan scan;
    const int16_t rendered = RenderRecord(0, "-", &scan, state->render);
    DeliverRecord(0, "-", &scan, rendered, state);
}

// A recursive walk with a crew reads its next folders on a thread of its own while the crew
// reads the files of those before.
int64_t WriteSearch(const std::string& operand, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    const ScriptRun& run = *state->run;
    state->found = 0;
    const bool ahead = run.recursive && run.scanWorkers > 1;
    WalkInBatches(operand, run.recursive, *run.fs, batchLimits, ahead, WriteBatch, state);
    return state->found;
}

} // namespace

int WriteRecords(const ScriptRun& run, const std::vector<std::string>& operands) {
    FactRows rows{runsMade.fetch_add(1) + 1};
    const RecordsRender render = {&run, &rows};
    ScanCrew crew(run.scanWorkers); // its threads end before the rows are freed
    RecordsState state{&run, &render, &crew};
    // A spreadsheet reads the file as UTF-8 only after a byte order mark.
    if (run.format == ScriptFormat::Csv && run.spreadsheet) Write(run.out, "\xEF\xBB\xBF");
    if (run.format == ScriptFormat::Csv) Write(run.out, CsvHeader());
    const OperandSteps steps = {WriteFile, WriteStandardInput, nullptr, WriteSearch, &state};
    if (!RunOperands(operands, *run.fs, run.err, run.errTerminal, steps)) state.failed = true;
    return state.failed ? 1 : 0;
}
