// The CSV writer: a header row of the field names, then one row per file, as RFC 4180 has it.
#include <cstdio>

#include "lumidex/listing/utf8_text.h"
#include "lumidex/script/fact_writers.h"

namespace {

// The text as valid UTF-8, with the control bytes that CSV cannot hold written as \u00XX.
std::string CsvText(std::string_view raw) {
    bool plain = true; // printable ASCII, the common case, stays as it is
    for (char c : raw)
        plain =
            plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    if (plain) return std::string(raw);
    std::string utf8;
    AppendAsUtf8(utf8, raw);
    std::string text;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\r' && c != '\n' && c != '\t') || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            text += escape;
        } else {
            text.push_back(c);
        }
    }
    return text;
}

void AppendField(std::string& row, const std::string& text, bool spreadsheet) {
    // A spreadsheet runs a field that begins so as a formula; after an apostrophe it is text.
    const bool formula = spreadsheet && !text.empty() &&
                         std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
        row += text;
        return;
    }
    row.push_back('"');
    if (formula) row.push_back('\'');
    for (char c : text) {
        if (c == '"') row.push_back('"');
        row.push_back(c);
    }
    row.push_back('"');
}

std::string FieldText(const FactValue& value) {
    switch (value.type) {
    case FactType::Null:
        return "";
    case FactType::Integer:
        return std::to_string(value.integer);
    case FactType::Boolean:
        return value.integer != 0 ? "true" : "false";
    case FactType::Fields: {
        std::string joined; // name=value pairs, joined by a blank
        for (std::size_t i = 0; i < value.fields.size(); ++i)
            joined += (i > 0 ? " " : "") + value.fields[i].first + "=" + value.fields[i].second;
        return joined;
    }
    case FactType::Text:
        return CsvText(value.text);
    case FactType::Numbers:
    case FactType::Texts: {
        std::string joined;
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i > 0) joined.push_back(' ');
            joined += value.type == FactType::Texts ? CsvText(value.items[i]) : value.items[i];
        }
        return joined;
    }
    }
    return "";
}

} // namespace

std::string CsvHeader() {
    std::string row;
    for (std::size_t field = 0; field < FieldCount; ++field) {
        if (field > 0) row.push_back(',');
        row += factFieldNames[field];
    }
    return row + "\r\n";
}

std::string CsvRow(const FileFacts& facts, bool spreadsheet) {
    std::string row;
    for (std::size_t field = 0; field < FieldCount; ++field) {
        if (field > 0) row.push_back(',');
        AppendField(row, FieldText(facts[field]), spreadsheet);
    }
    return row + "\r\n";
}
