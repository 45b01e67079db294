// The JSON Lines writer: one compact object per file, its fields in their fixed order.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>

#include "lumidex/fact_writers.h"
#include "lumidex/utf8_text.h"

namespace {

// Turns the facts of one file into a line of JSON. JsonLine walks the fields in order, putting a
// ready-made key before each value, and AppendValue chooses the form by the value's type. Texts go
// through AppendString, which copies plain runs, escapes the other ASCII bytes and hands bytes
// from 0x80 up to AppendAsUtf8. AppendJsonString lends the same quoting to other code.
bool IsPlain(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default: {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        out += escape;
    }
    }
}

// Runs of plain ASCII are copied whole: names and titles are mostly that.
void AppendString(std::string& out, std::string_view raw) {
    out.push_back('"');
    while (!raw.empty()) {
        std::size_t plain = 0;
        while (plain < raw.size() && IsPlain(static_cast<unsigned char>(raw[plain])))
            ++plain;
        out.append(raw.substr(0, plain));
        raw.remove_prefix(plain);
        if (raw.empty()) break;
        const auto byte = static_cast<unsigned char>(raw[0]);
        if (byte < 0x80) {
            AppendEscape(out, byte);
            raw.remove_prefix(1);
        } else {
            // At least one byte is taken, since a length of 0 would remove nothing and the loop
            // would never end.
            const std::size_t length = std::max<std::size_t>(Utf8CharacterLength(raw), 1);
            AppendAsUtf8(out, raw.substr(0, length));
            raw.remove_prefix(length);
        }
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const FactValue& value) {
    switch (value.type) {
    case FactType::Null:
        out += "null";
        return;
    case FactType::Integer:
        out += std::to_string(value.integer);
        return;
    case FactType::Boolean:
        // A truth value is kept in integer: 0 is false, any other number true.
        out += value.integer != 0 ? "true" : "false";
        return;
    case FactType::Fields:
        out.push_back('{');
        for (std::size_t i = 0; i < value.fields.size(); ++i) {
            if (i > 0) out.push_back(',');
            AppendString(out, value.fields[i].first);
            out.push_back(':');
            // Goes out unquoted, so it must already be valid JSON; only the name is quoted here.
            out += value.fields[i].second;
        }
        out.push_back('}');
        return;
    case FactType::Text:
        AppendString(out, value.text);
        return;
    case FactType::Numbers:
    case FactType::Texts:
        out.push_back('[');
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i > 0) out.push_back(',');
            // Numbers are held as texts already in JSON form and stay bare, so an item 595 prints
            // as 595; Texts are quoted.
            if (value.type == FactType::Numbers)
                out += value.items[i];
            else
                AppendString(out, value.items[i]);
        }
        out.push_back(']');
        return;
    }
}

// What comes before each value: the separator and the quoted name, made once.
const std::array<std::string, FieldCount>& Keys() {
    static const std::array<std::string, FieldCount> keys = [] {
        std::array<std::string, FieldCount> made;
        for (std::size_t field = 0; field < FieldCount; ++field) {
            std::string key;
            // The comma belongs to the key, not the value, so the first field has none: a second
            // field called name gets ,"name": as its key.
            if (field > 0) key.push_back(',');
            AppendString(key, factFieldNames[field]);
            key.push_back(':');
            made[field] = std::move(key);
        }
        return made;
    }();
    return keys;
}

} // namespace

std::string JsonLine(const FileFacts& facts) {
    const std::array<std::string, FieldCount>& keys = Keys();
    std::string line;
    line.reserve(1024);
    line.push_back('{');
    for (std::size_t field = 0; field < FieldCount; ++field) {
        line += keys[field];
        AppendValue(line, facts[field]);
    }
    line += "}\n";
    return line;
}

// Hook: the check's report writes its strings as the records do.
void AppendJsonString(std::string& out, std::string_view raw) {
    AppendString(out, raw);
}
