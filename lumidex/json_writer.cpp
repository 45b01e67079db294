// The JSON Lines writer: one compact object per file, its fields in their fixed order.
#include <cinttypes>
#include <cstdio>

#include "lumidex/fact_writers.h"
#include "lumidex/utf8_text.h"

namespace {

void AppendString(std::string& out, std::string_view raw) {
    std::string text;
    AppendAsUtf8(text, raw);
    out.push_back('"');
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out.push_back(c);
            }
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
    case FactType::Text:
        AppendString(out, value.text);
        return;
    case FactType::Numbers:
    case FactType::Texts:
        out.push_back('[');
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i > 0) out.push_back(',');
            if (value.type == FactType::Numbers)
                out += value.items[i];
            else
                AppendString(out, value.items[i]);
        }
        out.push_back(']');
        return;
    }
}

} // namespace

std::string JsonLine(const FileFacts& facts) {
    std::string line = "{";
    for (std::size_t field = 0; field < FieldCount; ++field) {
        if (field > 0) line.push_back(',');
        AppendString(line, factFieldNames[field]);
        line.push_back(':');
        AppendValue(line, facts[field]);
    }
    line += "}\n";
    return line;
}
