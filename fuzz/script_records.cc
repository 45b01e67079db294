// Fuzz target: an arbitrary file read as the scripting modes read it, its facts written as a JSON
// line and a CSV row. Both must parse with the strict readers of record_readers.h, and every value
// read back must be the fact it was made from: the text as UTF-8 (other bytes as Windows-1252 or
// Latin-1), the CSV text with its control bytes escaped; and no JSON line holds an 8-bit control
// or a line separator unescaped.
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "job/document_reading.h"
#include "lumidex/script/fact_writers.h"
#include "lumidex/script/file_facts.h"
#include "record_readers.h"

namespace {

// Windows-1252 where it defines the byte, else Latin-1, for every byte that does not start a
// valid UTF-8 character, by a model of its own (the code page's table in UTF-8).
const char* const windows1252[32] = {
    "\u20AC", nullptr,  "\u201A", "\u0192", "\u201E", "\u2026", "\u2020", "\u2021",
    "\u02C6", "\u2030", "\u0160", "\u2039", "\u0152", nullptr,  "\u017D", nullptr,
    nullptr,  "\u2018", "\u2019", "\u201C", "\u201D", "\u2022", "\u2013", "\u2014",
    "\u02DC", "\u2122", "\u0161", "\u203A", "\u0153", nullptr,  "\u017E", "\u0178"};

// Tries the longest run first and copies it unchanged if it is valid. A run can hold more than one
// character, as C3 A9 61 does, which does not alter the result. A byte that begins no valid run is
// converted alone, and the search resumes at the next byte.
std::string utf8_of(const std::string& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t take = 1;
        // The test for a lead of C0 or more keeps plain ASCII runs out, which are valid too, so
        // that take above 1 means a multi-byte character begins here.
        for (std::size_t length = 4; length >= 2; --length)
            if (i + length <= raw.size() && valid_utf8(std::string_view(raw).substr(i, length)) &&
                static_cast<unsigned char>(raw[i]) >= 0xC0) {
                take = length;
                break;
            }
        const auto c = static_cast<unsigned char>(raw[i]);
        // Byte 80 becomes the euro sign from the table; 81 has no entry there and falls to the
        // Latin-1 case.
        if (take == 1 && c >= 0x80 && c <= 0x9F && windows1252[c - 0x80] != nullptr) {
            out += windows1252[c - 0x80];
        } else if (take == 1 && c >= 0x80) {
            // Latin-1 bytes equal their code points, so two bytes always suffice: E9 becomes C3
            // A9.
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.append(raw, i, take);
        }
        i += take;
    }
    return out;
}

std::string csv_text(const std::string& raw) {
    std::string out;
    for (char c : utf8_of(raw)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\r' && c != '\n' && c != '\t') || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void check_json(const FileFacts& facts, const std::string& line) {
    // The only newline is the last byte, so one record is exactly one line.
    FUZZ_CHECK(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const auto next = static_cast<unsigned char>(line[i + 1]);
        // C2 followed by 80 to 9F is the UTF-8 form of the controls U+0080 to U+009F. The parser
        // would accept them raw, so they are looked for in the bytes before parsing.
        FUZZ_CHECK(!(c == 0xC2 && next <= 0x9F));
        // E2 80 A8 and E2 80 A9 are the line and paragraph separators, U+2028 and U+2029.
        FUZZ_CHECK(!(c == 0xE2 && next == 0x80 && i + 2 < line.size() &&
                     (line[i + 2] == '\xA8' || line[i + 2] == '\xA9')));
    }
    JsonValue object;
    FUZZ_CHECK(parse_json(line, &object));
    // The parser adds one item for each key, so this size check also covers the indexing of items
    // below.
    FUZZ_CHECK(object.type == JsonValue::Object && object.keys.size() == FieldCount);
    for (std::size_t field = 0; field < FieldCount; ++field) {
        const FactValue& fact = facts[field];
        const JsonValue& value = object.items[field];
        FUZZ_CHECK(object.keys[field] == factFieldNames[field]);
        switch (fact.type) {
        case FactType::Null:
            FUZZ_CHECK(value.type == JsonValue::Null);
            break;
        case FactType::Integer:
            // Compared as text, so another spelling of the same number, such as 1.0 for 1, fails.
            FUZZ_CHECK(value.type == JsonValue::Number &&
                       value.text == std::to_string(fact.integer));
            break;
        case FactType::Boolean:
            FUZZ_CHECK(value.type == JsonValue::Boolean &&
                       value.text == (fact.integer != 0 ? "true" : "false"));
            break;
        case FactType::Fields:
            // Inner values are compared by text, not by type, except that a JSON null must match
            // the fact's word null.
            FUZZ_CHECK(value.type == JsonValue::Object && value.keys.size() == fact.fields.size());
            for (std::size_t i = 0; i < fact.fields.size(); ++i)
                FUZZ_CHECK(value.keys[i] == fact.fields[i].first &&
                           (value.items[i].type == JsonValue::Null
                                ? fact.fields[i].second == "null"
                                : value.items[i].text == fact.fields[i].second));
            break;
        case FactType::Text:
            FUZZ_CHECK(value.type == JsonValue::String && value.text == utf8_of(fact.text));
            break;
        // Both kinds are lists of strings in the fact. Numbers must come back exactly as spelled
        // there, while texts go through the UTF-8 conversion first.
        case FactType::Numbers:
        case FactType::Texts:
            FUZZ_CHECK(value.type == JsonValue::Array && value.items.size() == fact.items.size());
            for (std::size_t i = 0; i < fact.items.size(); ++i) {
                const bool numbers = fact.type == FactType::Numbers;
                FUZZ_CHECK(value.items[i].type ==
                           (numbers ? JsonValue::Number : JsonValue::String));
                FUZZ_CHECK(value.items[i].text ==
                           (numbers ? fact.items[i] : utf8_of(fact.items[i])));
            }
            break;
        }
    }
}

// Builds each cell's expected text from the fact and compares it with the parsed cell, so the
// quoting the writer chose does not matter as long as it reads back.
void check_csv(const FileFacts& facts, const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    FUZZ_CHECK(parse_csv(text, &rows));
    FUZZ_CHECK(rows.size() == 2 && rows[0].size() == FieldCount && rows[1].size() == FieldCount);
    for (std::size_t field = 0; field < FieldCount; ++field) {
        const FactValue& fact = facts[field];
        // Stays empty for a fact with no value, so a null is an empty cell.
        std::string expected;
        if (fact.type == FactType::Integer) expected = std::to_string(fact.integer);
        if (fact.type == FactType::Boolean) expected = fact.integer != 0 ? "true" : "false";
        // Pairs become name=value joined by single spaces, as in a=1 b=2; the list items below are
        // joined the same way.
        for (std::size_t i = 0; i < fact.fields.size(); ++i)
            expected += (i > 0 ? " " : "") + fact.fields[i].first + "=" + fact.fields[i].second;
        if (fact.type == FactType::Text) expected = csv_text(fact.text);
        for (std::size_t i = 0; i < fact.items.size(); ++i)
            expected += (i > 0 ? " " : "") +
                        (fact.type == FactType::Texts ? csv_text(fact.items[i]) : fact.items[i]);
        FUZZ_CHECK(rows[0][field] == factFieldNames[field]);
        FUZZ_CHECK(rows[1][field] == expected);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    const std::string& path = memory_file(input.file, input.file_size);
    const DocumentReading reading = ReadDocument(path.c_str());
    FileFacts facts;
    // A failed reading is checked like a good one: its facts must also fill every field, in the
    // same order.
    if (!reading.error.empty()) {
        facts = FactsOfFailure(path, reading.error);
    } else {
        facts = FactsOfReading(path, reading);
        // The length reported must be that of the bytes put into the memory file.
        FUZZ_CHECK(facts[FieldLength].type == FactType::Integer &&
                   facts[FieldLength].integer == static_cast<int64_t>(input.file_size));
    }
    check_json(facts, JsonLine(facts));
    // Header and row are joined because check_csv expects one text of exactly two rows, names
    // first.
    check_csv(facts, CsvHeader() + CsvRow(facts));
    return 0;
}
