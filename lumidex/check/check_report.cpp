// Writing the check's report as text lines or JSON Lines.
#include "lumidex/check/check_report.h"

#include <string_view>

#include "lumidex/listing/kind_display.h"
#include "lumidex/listing/terminal_text.h"
#include "lumidex/script/fact_writers.h"

namespace {

// Turns a checked file into text lines or one JSON line, and the counts of a run into its summary.
// Status and totals rest on the same rule, the worst finding, so a document's line and the summary
// agree; a note neither changes the status nor enters the count of findings, though both formats
// still write it. A file that is no document goes its own way: its status is skipped, and its text
// line gives the reason instead of findings. Counts gather only in the CheckTotals passed in, so a
// file can be counted apart and added later.
bool Shown(const Finding& finding) {
    return finding.severity != Severity::Note;
}

const char* StatusOf(const FileVerdict& check) {
    const char* status = "ok";
    for (const Finding& finding : check.findings) {
        // An error settles the status at once, but a warning must let the loop run on: a warning
        // followed by an error gives "error", and notes alone leave "ok".
        if (finding.severity == Severity::Error) return "error";
        if (finding.severity == Severity::Warning) status = "warning";
    }
    return status;
}

void AppendKey(std::string& out, const char* key) {
    AppendJsonString(out, key);
    out.push_back(':');
}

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
        // A number goes out bare and a text quoted, so 12 and "12" stay distinct for the reader of
        // the JSON.
        if (item.isNumber)
            out += std::to_string(item.number);
        else
            AppendJsonString(out, item.text);
    }
    out += "}}";
}

} // namespace

const char* StatusOfCheck(const FileVerdict& check) {
    return check.role == CheckRole::Document ? StatusOf(check) : "skipped";
}

void AddToTotals(const FileVerdict& check, CheckTotals* totals) {
    if (check.role != CheckRole::Document) {
        totals->skipped += 1;
        return;
    }
    totals->documents += 1;
    // Held as a string_view so that the comparisons below compare characters, not the addresses of
    // literals.
    const std::string_view status = StatusOf(check);
    totals->withErrors += status == "error" ? 1 : 0;
    // A document counts once, under its worst severity: one error and two warnings add 1 to
    // withErrors, 0 to withWarnings and 3 to findings.
    totals->withWarnings += status == "warning" ? 1 : 0;
    for (const Finding& finding : check.findings)
        totals->findings += Shown(finding) ? 1 : 0;
}

void AddTotals(const CheckTotals& more, CheckTotals* totals) {
    // Each field is summed by name, so a count added to CheckTotals needs its line here too, or
    // files reported early would drop out of it.
    totals->documents += more.documents;
    totals->withErrors += more.withErrors;
    totals->withWarnings += more.withWarnings;
    totals->skipped += more.skipped;
    totals->findings += more.findings;
}

// A line of the text report, appended: the file's name, what the line is, the message.
void AppendReportLine(std::string& text, std::string_view path, std::string_view label,
                      std::string_view message, bool mask) {
    text.append(path).append(": ").append(label).append(": ");
    if (mask)
        text.append(MaskedText(message)); // font names
    else
        text.append(message);
    text.push_back('\n');
}

std::string CheckText(const FileVerdict& check, bool mask) {
    std::string storage;
    // A view, not a copy: check and storage must both outlive its last use.
    const std::string_view path = Displayed(check.path.c_str(), mask, storage);
    std::string text;
    text.reserve(path.size() + 96);
    if (check.role != CheckRole::Document) {
        AppendReportLine(text, path, "skipped", check.skipped, false);
        return text;
    }
    for (const Finding& finding : check.findings)
        if (Shown(finding))
            AppendReportLine(text, path, SeverityName(finding.severity), finding.message, mask);
    // Must stay between the two loops: empty text here means no error or warning. A document with
    // one note gets its ok line, then the note.
    if (text.empty()) text.append(path).append(": ok\n");
    for (const Finding& finding : check.findings)
        if (!Shown(finding)) AppendReportLine(text, path, "note", finding.message, mask);
    return text;
}

// "1 document", "2 documents".
std::string Counted(int64_t count, const char* noun) {
    // Only 1 is singular, so zero gives "0 documents".
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string SummaryText(const CheckTotals& totals, const std::string& device) {
    return Counted(totals.documents, "document") + ": " + std::to_string(totals.withErrors) +
           " with errors, " + std::to_string(totals.withWarnings) + " with warnings, " +
           std::to_string(totals.skipped) + " skipped (" + Counted(totals.findings, "finding") +
           "); device: " + device + "\n";
}

std::string CheckJson(const FileVerdict& check) {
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
    AppendJsonString(out, StatusOfCheck(check));
    out += ",";
    if (check.role != CheckRole::Document) {
        AppendKey(out, "skipped");
        AppendJsonString(out, check.skipped);
        out += ",";
    }
    // Written for a skipped file as well, so the comma before it always has a member to follow.
    AppendKey(out, "findings");
    out += "[";
    for (std::size_t i = 0; i < check.findings.size(); ++i) {
        if (i > 0) out += ",";
        AppendFinding(out, check.findings[i]);
    }
    out += "]}\n";
    return out;
}

std::string SummaryJson(const CheckTotals& totals, const std::string& device) {
    std::string out = "{\"summary\":{\"documents\":" + std::to_string(totals.documents) +
                      ",\"with_errors\":" + std::to_string(totals.withErrors) +
                      ",\"with_warnings\":" + std::to_string(totals.withWarnings) +
                      ",\"skipped\":" + std::to_string(totals.skipped) +
                      ",\"findings\":" + std::to_string(totals.findings) + ",";
    AppendKey(out, "device");
    AppendJsonString(out, device);
    // Closes the summary object, then the one around it.
    return out + "}}\n";
}
