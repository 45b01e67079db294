// Writing the check's report as text lines or JSON Lines.
#include "lumidex/check_report.h"

#include "lumidex/fact_writers.h"
#include "lumidex/kind_display.h"
#include "lumidex/terminal_text.h"

namespace {

// Renders finished checks as text lines or as JSON Lines, and adds them up for a closing summary
// in either form. The two forms differ in notes: text leaves them out, while JSON lists every
// finding. Nothing here changes a check or writes to a stream; the functions return strings that
// already end in a newline.
bool Shown(const Finding& finding) {
    return finding.severity != Severity::Note;
}

// The worst severity decides: an error ends the search, a warning is remembered in case an error
// follows, and notes leave the status at ok.
const char* StatusOf(const FileCheck& check) {
    const char* status = "ok";
    for (const Finding& finding : check.findings) {
        if (finding.severity == Severity::Error) return "error";
        if (finding.severity == Severity::Warning) status = "warning";
    }
    return status;
}

void AppendKey(std::string& out, const char* key) {
    AppendJsonString(out, key);
    out.push_back(':');
}

// The keys are written in a fixed order, and the caller places the commas between findings.
// Numeric details go out bare and the others as JSON strings.
void AppendFinding(std::string& out, const Finding& finding) {
    out += "{";
    AppendKey(out, "severity");
    AppendJsonString(out, SeverityName(finding.severity));
    out += ",";
    AppendKey(out, "check");
    AppendJsonString(out, finding.check);
    out += ",";
    AppendKey(out, "message");
    AppendJsonString(out, finding.message);
    out += ",";
    AppendKey(out, "detail");
    out += "{";
    for (std::size_t i = 0; i < finding.detail.size(); ++i) {
        const DetailItem& item = finding.detail[i];
        if (i > 0) out += ",";
        AppendKey(out, item.key.c_str());
        if (item.isNumber)
            out += std::to_string(item.number);
        else
            AppendJsonString(out, item.text);
    }
    out += "}}";
}

} // namespace

// Font and skipped files are left out of all three totals. An unreadable file has the Document
// role, so it counts as a file with an error.
CheckTotals TotalsOf(const std::vector<FileCheck>& checks) {
    CheckTotals totals;
    for (const FileCheck& check : checks) {
        if (check.role != CheckRole::Document) continue;
        totals.files += 1;
        for (const Finding& finding : check.findings) {
            totals.errors += finding.severity == Severity::Error ? 1 : 0;
            totals.warnings += finding.severity == Severity::Warning ? 1 : 0;
        }
    }
    return totals;
}

// A check whose findings are all notes leaves the text empty and so prints as ok, in agreement
// with StatusOf. With mask set, the messages are masked as well as the path.
std::string CheckText(const FileCheck& check, bool mask) {
    std::string storage;
    const std::string path = Displayed(check.path.c_str(), mask, storage);
    std::string text;
    for (const Finding& finding : check.findings)
        if (Shown(finding))
            text += path + ": " + SeverityName(finding.severity) + ": " +
                    (mask ? MaskedText(finding.message) : finding.message) + "\n"; // font names
    return text.empty() ? path + ": ok\n" : text;
}

// "1 file", "2 files".
std::string Counted(int64_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// One file with two warnings gives "1 file: 0 errors, 2 warnings".
std::string SummaryText(const CheckTotals& totals) {
    return Counted(totals.files, "file") + ": " + Counted(totals.errors, "error") + ", " +
           Counted(totals.warnings, "warning") + "\n";
}

std::string CheckJson(const FileCheck& check) {
    std::string out = "{";
    AppendKey(out, "path");
    AppendJsonString(out, check.path);
    out += ",";
    AppendKey(out, "kind");
    out += std::to_string(check.kind);
    out += ",";
    AppendKey(out, "type");
    AppendJsonString(out, DisplayOfKind(check.kind).name);
    out += ",";
    AppendKey(out, "status");
    AppendJsonString(out, StatusOf(check));
    out += ",";
    AppendKey(out, "findings");
    out += "[";
    for (std::size_t i = 0; i < check.findings.size(); ++i) {
        if (i > 0) out += ",";
        AppendFinding(out, check.findings[i]);
    }
    out += "]}\n";
    return out;
}

// The single "summary" key tells this line apart from the per-file objects, which begin with
// "path".
std::string SummaryJson(const CheckTotals& totals) {
    return "{\"summary\":{\"files\":" + std::to_string(totals.files) +
           ",\"errors\":" + std::to_string(totals.errors) +
           ",\"warnings\":" + std::to_string(totals.warnings) + "}}\n";
}
