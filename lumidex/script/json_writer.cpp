// The JSON Lines writer: one compact object per file, its fields in their fixed order.
#include <array>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lumidex/listing/utf8_text.h"
#include "lumidex/script/base64.h"
#include "lumidex/script/fact_writers.h"

namespace {

// The bytes a JSON string holds as they are, by table: the test runs on every byte written.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x7F; ++byte)
        plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    return plain;
}();

bool IsPlain(unsigned char byte) {
    return plainBytes[byte];
}

// How many of the leading bytes are plain: sixteen at a time where the processor can.
std::size_t PlainRun(std::string_view raw) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; at + 16 <= raw.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        // Signed, the bytes from 0x80 up are below the blank too: none of them is plain.
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(0x20)),
                                      _mm_cmpeq_epi8(block, _mm_set1_epi8(0x7F))),
                         _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))));
        if (const int mask = _mm_movemask_epi8(stops); mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (at < raw.size() && IsPlain(bytes[at]))
        ++at;
    return at;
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

void AppendCharacterEscape(std::string& out, char32_t character) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(character));
    out += escape;
}

// The characters that a JSON reader takes but a terminal or a line reader may not: the 8-bit
// controls and the line and paragraph separators, which are escaped.
bool IsEscapedCharacter(char32_t character) {
    return (character >= 0x80 && character <= 0x9F) || character == 0x2028 || character == 0x2029;
}

// The character of a valid UTF-8 sequence of two or three bytes, for the escaped ones; 0 else.
char32_t SmallCharacter(std::string_view utf8) {
    const auto at = [&](std::size_t i) { return static_cast<char32_t>(utf8[i] & 0x3F); };
    if (utf8.size() == 2) return (static_cast<char32_t>(utf8[0] & 0x1F) << 6) | at(1);
    if (utf8.size() == 3) return (static_cast<char32_t>(utf8[0] & 0x0F) << 12) | at(1) << 6 | at(2);
    return 0;
}

// A character at or above 0x80: valid UTF-8 copied, any other byte read as its character.
std::size_t AppendWide(std::string& out, std::string_view raw) {
    const std::size_t length = Utf8CharacterLength(raw);
    const char32_t character = length > 0 ? SmallCharacter(raw.substr(0, length))
                                          : CharacterOfByte(static_cast<unsigned char>(raw[0]));
    if (IsEscapedCharacter(character))
        AppendCharacterEscape(out, character);
    else if (length > 0)
        out.append(raw.substr(0, length));
    else
        AppendUtf8Character(out, character);
    return length > 0 ? length : 1;
}

// Runs of plain ASCII are copied whole: names and titles are mostly that, and a short one that
// is all plain goes out with its quotes in one append.
void AppendString(std::string& out, std::string_view raw) {
    if (raw.size() <= 256) {
        if (PlainRun(raw) == raw.size()) {
            char quoted[258];
            quoted[0] = '"';
            std::memcpy(quoted + 1, raw.data(), raw.size());
            quoted[raw.size() + 1] = '"';
            out.append(quoted, raw.size() + 2);
            return;
        }
    }
    out.push_back('"');
    while (!raw.empty()) {
        const std::size_t plain = PlainRun(raw);
        out.append(raw.substr(0, plain));
        raw.remove_prefix(plain);
        if (raw.empty()) break;
        const auto byte = static_cast<unsigned char>(raw[0]);
        if (byte < 0x80) {
            AppendEscape(out, byte);
            raw.remove_prefix(1);
        } else {
            raw.remove_prefix(AppendWide(out, raw));
        }
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const FactValue& value) {
    switch (value.type) {
    case FactType::Null:
        out.append("null", 4);
        return;
    case FactType::Integer: {
        char digits[24];
        const std::to_chars_result end =
            std::to_chars(digits, digits + sizeof digits, value.integer);
        out.append(digits, static_cast<std::size_t>(end.ptr - digits));
        return;
    }
    case FactType::Boolean:
        out += value.integer != 0 ? "true" : "false";
        return;
    case FactType::Fields:
        out.push_back('{');
        for (std::size_t i = 0; i < value.fields.size(); ++i) {
            if (i > 0) out.push_back(',');
            AppendString(out, value.fields[i].first);
            out.push_back(':');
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
            if (field > 0) key.push_back(',');
            AppendString(key, factFieldNames[field]);
            key.push_back(':');
            made[field] = std::move(key);
        }
        return made;
    }();
    return keys;
}

bool IsUtf8(std::string_view bytes) {
    while (!bytes.empty() && static_cast<unsigned char>(bytes.front()) < 0x80) // ASCII: most paths
        bytes.remove_prefix(1);
    for (std::size_t length = 0; !bytes.empty(); bytes.remove_prefix(length))
        if ((length = Utf8CharacterLength(bytes)) == 0) return false;
    return true;
}

// A path that is not UTF-8 is shown read as text, which does not give its bytes back: they
// follow it, so that a script can open the file.
void AppendPathBytes(std::string& line, const FactValue& path) {
    if (path.type != FactType::Text || IsUtf8(path.text)) return;
    line += ",\"path_bytes\":\"" + Base64(path.text) + "\"";
}

} // namespace

// Each key with a null value after it: about half of a record's fields are null.
const std::array<std::string, FieldCount>& NullKeys() {
    static const std::array<std::string, FieldCount> keys = [] {
        std::array<std::string, FieldCount> made = Keys();
        for (std::string& key : made)
            key += "null";
        return made;
    }();
    return keys;
}

std::string JsonLine(const FileFacts& facts) {
    const std::array<std::string, FieldCount>& keys = Keys();
    const std::array<std::string, FieldCount>& nullKeys = NullKeys();
    std::string line;
    line.reserve(1024);
    line.push_back('{');
    for (std::size_t field = 0; field < FieldCount; ++field) {
        if (facts[field].type == FactType::Null) {
            line += nullKeys[field];
            continue;
        }
        line += keys[field];
        AppendValue(line, facts[field]);
        if (field == FieldPath) AppendPathBytes(line, facts[field]);
    }
    line += "}\n";
    return line;
}

// Hook: the check's report writes its strings as the records do.
void AppendJsonString(std::string& out, std::string_view raw) {
    AppendString(out, raw);
}
