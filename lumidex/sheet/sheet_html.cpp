// Writing the job sheet's page and its cards.
#include "lumidex/sheet/sheet_html.h"

#include "lumidex/listing/utf8_text.h"

namespace {

// Turns file facts and check results into the sheet's HTML by joining strings. Raw text passes
// through AppendHtmlText, which makes it UTF-8 and sends it here one character at a time for
// escaping; Html is the same as a return value. SheetFactsHtml makes the facts part of a card,
// SheetCardHtml puts it within the card, and SheetPageHtml sets the joined cards in the page. What
// these pass on is finished markup and is not escaped again.
void AppendEscapedCharacter(std::string& out, std::string_view character) {
    // The characters with a meaning in HTML are single bytes, so a longer one goes through
    // unchanged.
    if (character.size() != 1) {
        out += character;
        return;
    }
    const char c = character[0];
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '"':
        out += "&quot;";
        return;
    case '\'':
        out += "&#39;";
        return;
    default:
        break;
    }
    // Tab and line feed count as control bytes here, so a line break in a name shows as U+FFFD.
    // byte is unsigned because a plain char may be negative and would then pass for a value below
    // 0x20.
    if (byte < 0x20 || byte == 0x7F)
        out += "\xEF\xBF\xBD"; // U+FFFD: a control byte is no text an operator could read
    else
        out.push_back(c);
}

std::string Html(std::string_view raw) {
    std::string out;
    AppendHtmlText(out, raw);
    return out;
}

// A fact as one line of text: a list's items joined by a blank (a bounding box's numbers, a
// font list's names), a truth value as yes or no.
std::string FactText(const FactValue& value) {
    switch (value.type) {
    case FactType::Null:
        // Empty text is how an absent value leaves the card: AppendRow writes no row for it.
        return {};
    case FactType::Integer:
        return std::to_string(value.integer);
    case FactType::Boolean:
        return value.integer != 0 ? "yes" : "no";
    case FactType::Text:
        return value.text;
    case FactType::Numbers:
    case FactType::Texts: {
        std::string text;
        for (const std::string& item : value.items)
            text += (text.empty() ? "" : " ") + item;
        return text;
    }
    case FactType::Fields: {
        std::string text;
        // Each field is its name, a blank and its value, with commas between: a = 1 and b = 2 give
        // "a 1, b 2".
        for (const auto& [name, shown] : value.fields)
            text += (text.empty() ? "" : ", ") + name + " " + shown;
        return text;
    }
    }
    return {};
}

// label and field go into the markup as they are, so they must be plain literals; only text is
// escaped. field becomes the class of the value's cell.
void AppendRow(std::string& out, const char* label, const char* field, const std::string& text) {
    if (text.empty()) return;
    out += "<dt>";
    out += label;
    out += "</dt><dd class=\"";
    out += field;
    out += "\">";
    AppendHtmlText(out, text);
    out += "</dd>";
}

// The severity's name doubles as a CSS class, so a name changed in SeverityName loses its colour
// unless the styles below change with it.
const char* SeverityClass(Severity severity) {
    return SeverityName(severity); // error, warning, note: each its colour
}

// The class names must match those the functions below write. Where two rules are equally specific
// the later one wins: .card.small follows .card.warning and .card.error, so a small card keeps its
// grey border whatever its status.
const char* const styles =
    "body{font:14px/1.35 system-ui,sans-serif;margin:0;background:#eef0f3;color:#1c1e21}"
    "header{background:#263238;color:#fff;padding:12px 20px}"
    "header h1{font-size:20px;margin:0 0 4px}header p{margin:2px 0}"
    ".summary{font-weight:600}"
    "main{display:flex;flex-wrap:wrap;gap:14px;padding:16px 20px;align-items:flex-start}"
    ".card{background:#fff;border-radius:6px;box-shadow:0 1px 3px #0003;width:300px;"
    "padding:10px;border-top:6px solid #43a047;overflow-wrap:anywhere}"
    ".card.warning{border-top-color:#fb8c00}.card.error{border-top-color:#e53935}"
    ".card.small{width:220px;border-top-color:#90a4ae;font-size:12px}"
    ".thumb{display:flex;align-items:center;justify-content:center;min-height:210px;"
    "background:#f5f5f5;margin-bottom:8px}.thumb img{max-width:200px;max-height:200px;"
    "box-shadow:0 0 2px #0006;background:#fff}.thumb{flex-direction:column}"
    ".thumb img.preview{image-rendering:pixelated;max-width:none;max-height:none}"
    ".placeholder{color:#757575;font-size:12px;text-align:center;padding:8px}"
    "h2{font-size:15px;margin:0 0 4px}.status{float:right;font-size:11px;text-transform:"
    "uppercase;padding:1px 6px;border-radius:3px;background:#e8f5e9;color:#2e7d32}"
    ".error .status{background:#ffebee;color:#c62828}"
    ".warning .status{background:#fff3e0;color:#ef6c00}"
    ".small .status{background:#eceff1;color:#546e7a}"
    "dl{display:grid;grid-template-columns:auto 1fr;gap:1px 8px;margin:4px 0}"
    "dt{color:#757575}dd{margin:0}.flags{font-family:monospace}"
    "ul.findings{list-style:none;padding:0;margin:6px 0 0}"
    ".finding{padding:3px 6px;margin:2px 0;border-radius:3px;font-size:13px}"
    ".finding.error{background:#ffebee;color:#b71c1c;font-weight:600}"
    ".finding.warning{background:#fff3e0;color:#e65100}"
    ".finding.note{background:#f1f8e9;color:#33691e}"
    ".missing{color:#b71c1c;font-weight:600}";

} // namespace

void AppendHtmlText(std::string& out, std::string_view raw) {
    // text owns the converted bytes that rest points into, so it must outlive the loop.
    std::string text;
    AppendAsUtf8(text, raw);
    std::string_view rest = text;
    while (!rest.empty()) {
        // At least one byte is taken each time, so the loop ends even if the length comes back as
        // 0.
        const std::size_t length = std::max<std::size_t>(Utf8CharacterLength(rest), 1);
        AppendEscapedCharacter(out, rest.substr(0, length));
        rest.remove_prefix(length);
    }
}

std::string SheetFactsHtml(const FileFacts& facts) {
    // The name is written outside AppendRow, so the heading is there even when the name is empty.
    std::string out = "<h2 class=\"name\">" + Html(FactText(facts[FieldName])) + "</h2><dl>";
    AppendRow(out, "path", "path", FactText(facts[FieldPath]));
    const std::string flags = FactText(facts[FieldFlags]);
    const std::string version = FactText(facts[FieldVersion]);
    // The version shares the flags' row, after a blank; with neither, the row is left out.
    AppendRow(out, "flags", "flags", flags + (version.empty() ? "" : " " + version));
    AppendRow(out, "kind", "kind", FactText(facts[FieldType]));
    AppendRow(out, "title", "title", FactText(facts[FieldTitle]));
    AppendRow(out, "creator", "creator", FactText(facts[FieldCreator]));
    AppendRow(out, "font", "font-name", FactText(facts[FieldFontName]));
    AppendRow(out, "pages", "pages", FactText(facts[FieldPages]));
    AppendRow(out, "bounding box", "bounding-box", FactText(facts[FieldBoundingBox]));
    AppendRow(out, "fonts needed", "fonts-needed", FactText(facts[FieldNeededFonts]));
    AppendRow(out, "fonts supplied", "fonts-supplied", FactText(facts[FieldSuppliedFonts]));
    AppendRow(out, "error", "read-error", FactText(facts[FieldError]));
    return out + "</dl>";
}

std::string SheetCardHtml(const FileVerdict& check, const std::string& prepared) {
    // The status serves as a class, an attribute and the visible label, and is not escaped, so it
    // must stay a plain word that the styles know.
    const std::string status = StatusOfCheck(check);
    const bool document = check.role == CheckRole::Document;
    std::string out = "<article class=\"card " + status + (document ? "" : " small") +
                      "\" data-path=\"" + Html(check.path) + "\" data-status=\"" + status + "\">";
    out += "<span class=\"status\">" + status + "</span>";
    // prepared is already HTML; escaping it would show its tags as text.
    out += prepared;
    // The missing fonts are gathered from the findings by check name and detail key: two findings
    // naming A and B give "A B". If either string changes where findings are made, this row
    // disappears without an error.
    std::string missing;
    for (const Finding& finding : check.findings)
        if (finding.check == "font-missing")
            for (const DetailItem& item : finding.detail)
                if (item.key == "font") missing += (missing.empty() ? "" : " ") + item.text;
    if (!missing.empty())
        out += "<dl><dt>fonts missing</dt><dd class=\"missing\">" + Html(missing) + "</dd></dl>";
    // This row is written for each card that is no document, even if the reason is empty.
    if (!document)
        out += "<dl><dt>skipped</dt><dd class=\"skipped\">" + Html(check.skipped) + "</dd></dl>";
    if (!check.fontsProvided.empty()) {
        std::string provided;
        for (const std::string& font : check.fontsProvided)
            provided += (provided.empty() ? "" : " ") + font;
        out += "<dl><dt>provides</dt><dd class=\"provides\">" + Html(provided) + "</dd></dl>";
    }
    if (!check.findings.empty()) {
        out += "<ul class=\"findings\">";
        // Findings keep the order in which the check lists them. Each carries its severity and
        // check name as data attributes as well as in its look, so both can be read without
        // parsing the message.
        for (const Finding& finding : check.findings) {
            const char* severity = SeverityClass(finding.severity);
            out += "<li class=\"finding " + std::string(severity) + "\" data-severity=\"" +
                   severity + "\" data-check=\"" + Html(finding.check) + "\"><b>" + severity +
                   ":</b> <span class=\"message\">" + Html(finding.message) + "</span></li>";
        }
        out += "</ul>";
    }
    return out + "</article>\n";
}

std::string SheetPageHtml(const SheetHeader& header, const std::string& cards) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width\">"
                      "<title>Job sheet: " +
                      Html(header.folder) + "</title><style>" + styles + "</style></head><body>\n";
    out += "<header><h1>Job sheet: <span class=\"folder\">" + Html(header.folder) +
           "</span></h1><p>made <span class=\"date\">" + Html(header.date) +
           "</span>; device <span class=\"device\">" + Html(header.device) +
           "</span></p><p class=\"summary\">";
    std::string summary = SummaryText(header.totals, header.device);
    // One closing line feed is dropped because Html would turn it into a visible U+FFFD.
    if (!summary.empty() && summary.back() == '\n') summary.pop_back();
    // cards goes in as it is, so it must be the output of SheetCardHtml or other finished markup.
    out += Html(summary) + "</p></header>\n<main>\n" + cards + "</main>\n</body></html>\n";
    return out;
}
