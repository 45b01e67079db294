// Strict readers of the scripting modes' records, written here independently of the writers:
// a JSON parser (RFC 8259, UTF-8 only, no control bytes in strings) and an RFC 4180 CSV reader.
// Each returns false for anything that is not exactly valid.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonValue {
    enum Type { Null, Boolean, Number, String, Array, Object } type = Null;
    std::string text;              // a number or truth value as written, a string decoded
    std::vector<JsonValue> items;  // an array's elements, or an object's values in order
    std::vector<std::string> keys; // an object's keys in order
};

// One JSON text, white space around it allowed.
bool parse_json(std::string_view text, JsonValue* value);
// Rows of fields, each row ended by CR LF.
bool parse_csv(std::string_view text, std::vector<std::vector<std::string>>* rows);
// Whether the bytes are valid UTF-8.
bool valid_utf8(std::string_view bytes);
