// The records run: one JSON line or CSV row per file, every operand in order. A file that cannot
// be scanned is a record with its error and the walk goes on; an operand that matches nothing
// and a folder that cannot be read are said on the error stream.
#include <cstring>

#include "job/scanner.h"
#include "lumidex/fact_writers.h"
#include "lumidex/file_facts.h"
#include "lumidex/folder_tree.h"
#include "lumidex/scan_capture.h"
#include "lumidex/script_runs.h"
#include "lumidex/walker.h"

namespace {

struct RecordsState {
    const ScriptRun* run;
    ScanCapture capture;
    int64_t found = 0; // files of the current operand
    bool failed = false;
};

void Write(FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

void WriteFile(RecordsState* state, const std::string& path) {
    const ScriptRun& run = *state->run;
    ++state->found;
    std::string error;
    Job* job = ScanCapturing(path, run.settings, &state->capture, &error);
    const auto* entry =
        job != nullptr ? static_cast<const FileEntry*>(ListNth(&job->finishedFiles, 0)) : nullptr;
    if (entry == nullptr) state->failed = true;
    const FileFacts facts =
        entry != nullptr
            ? FactsOfScan(path, job, entry, *run.fs)
            : FactsOfFailure(path, job != nullptr ? "UndefinedError; Scanning" : error);
    DestroyJob(job);
    Write(run.out, run.format == ScriptFormat::Csv ? CsvRow(facts) : JsonLine(facts));
}

int16_t WriteFoundFile(const std::string& path, void* context) {
    WriteFile(static_cast<RecordsState*>(context), path);
    return 0;
}

void WriteFolder(const std::string& operand, void* context) {
    auto* state = static_cast<RecordsState*>(context);
    std::string failure;
    WalkDirectory(operand, WriteFoundFile, state, *state->run->fs, &failure);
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
    RecordsState state{&run, {}};
    OpenScanCapture(&state.capture);
    if (run.format == ScriptFormat::Csv) Write(run.out, CsvHeader());
    for (const std::string& operand : operands) {
        state.found = 0;
        switch (KindOfOperand(operand, *run.fs)) {
        case OperandKind::File:
            WriteFile(&state, operand);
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
    CloseScanCapture(&state.capture);
    return state.failed ? 1 : 0;
}
