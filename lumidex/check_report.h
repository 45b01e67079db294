// The check's report of the documents of a run: a line per document or finding and a summary,
// or one JSON object per document and one for the summary (internal to the check).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumidex/check_records.h"

struct CheckTotals {
    int64_t files = 0;
    int64_t errors = 0;
    int64_t warnings = 0;
};

CheckTotals TotalsOf(const std::vector<FileCheck>& checks);

// "PATH: ok", or "PATH: SEVERITY: MESSAGE" for each error and warning (notes are JSON's only).
// mask: control bytes of the path and the messages (the font names) show as "?" (for a terminal).
std::string CheckText(const FileCheck& check, bool mask);
std::string SummaryText(const CheckTotals& totals);

// {"path":..,"kind":..,"type":..,"status":"ok"|"warning"|"error","findings":[{"severity":..,
// "check":..,"message":..,"detail":{..}}]}, on one line.
std::string CheckJson(const FileCheck& check);
// {"summary":{"files":N,"errors":E,"warnings":W}}
std::string SummaryJson(const CheckTotals& totals);
