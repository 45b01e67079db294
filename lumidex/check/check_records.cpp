// Making the check's findings and their details.
#include "lumidex/check/check_records.h"

// Builds a finding in two steps: its fixed fields first, then its details one at a time, in the
// order in which the JSON report writes them.
Finding MakeFinding(Severity severity, const char* check, std::string message) {
    Finding finding;
    finding.severity = severity;
    finding.check = check;
    finding.message = std::move(message);
    return finding;
}

void AddDetail(Finding& finding, const char* key, std::string text) {
    DetailItem item;
    item.key = key;
    item.text = std::move(text);
    finding.detail.push_back(std::move(item));
}

void AddDetail(Finding& finding, const char* key, int64_t number) {
    DetailItem item;
    item.key = key;
    item.number = number;
    // The flag alone marks a number: without it the JSON report would write the empty text
    // instead.
    item.isNumber = true;
    finding.detail.push_back(std::move(item));
}

const char* SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        return "note";
    }
    return "error";
}
