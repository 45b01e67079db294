// The check's report of the documents of a run: a line per document or finding and a summary,
// or one JSON object per document and one for the summary (internal to the check).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumidex/check/check_records.h"

struct CheckTotals {
    int64_t documents = 0;
    int64_t withErrors = 0;
    int64_t withWarnings = 0; // and no error
    int64_t skipped = 0;      // files that are no documents: fonts, resources, PDF, text ...
    int64_t findings = 0;     // errors and warnings
};

void AddToTotals(const FileVerdict& check, CheckTotals* totals);
void AddTotals(const CheckTotals& more, CheckTotals* totals);

// "ok", "warning" or "error" for a document, by its worst finding; "skipped" for another file.
const char* StatusOfCheck(const FileVerdict& check);

// "PATH: ok" or "PATH: SEVERITY: MESSAGE" for each error and warning, then "PATH: note: ..."
// for each note; "PATH: skipped: REASON" for a file that is no document. mask: control bytes
// of the path and the messages (the font names) show as "?" (for a terminal).
std::string CheckText(const FileVerdict& check, bool mask);
// "N documents: E with errors, W with warnings, S skipped (F findings); device: DEVICE".
std::string SummaryText(const CheckTotals& totals, const std::string& device);

// {"path":..,"kind":..,"type":..,"status":"ok"|"warning"|"error"|"skipped","findings":[{
// "severity":..,"check":..,"message":..,"detail":{..}}]}, on one line; a skipped file has
// "skipped":REASON after its status.
std::string CheckJson(const FileVerdict& check);
// {"summary":{"documents":N,"with_errors":E,"with_warnings":W,"skipped":S,"findings":F,
// "device":DEVICE}}
std::string SummaryJson(const CheckTotals& totals, const std::string& device);
