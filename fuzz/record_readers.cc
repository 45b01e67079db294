// The strict JSON parser and CSV reader of the record fuzz target.
#include "record_readers.h"

#include <cstdint>

namespace {

// A cursor over the text, shared by the parse functions, which each leave it after what they
// accepted. After a failure its place means nothing to callers, as the whole parse is given up.
struct Parser {
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at >= text.size(); }
    // NUL stands for the end, so callers can test a character without a bounds check. A NUL byte
    // in the text looks the same, which is why the loops ask done() as well.
    char peek() const { return done() ? '\0' : text[at]; }
    void skip_white() {
        while (!done() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++at;
    }
    // Moves only on a full match. A word cut short by the end of the text compares unequal, as
    // substr then gives fewer bytes.
    bool literal(std::string_view word) {
        if (text.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }
};

// Takes a code point already checked by the caller. U+20AC goes through the three-byte case: E2,
// 82, AC.
void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Reads exactly four hex digits. At the end of the text peek() gives NUL, which is no digit, so a
// cut escape fails too.
bool hex4(Parser& p, uint32_t* code) {
    *code = 0;
    for (int i = 0; i < 4; ++i, ++p.at) {
        const char c = p.peek();
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        *code = *code * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

// Works in two passes: the first checks every escape and finds the closing quote, the second
// decodes what lies between without checking again. A change to the escapes accepted must be made
// in both. On failure out keeps its old value.
bool parse_string(Parser& p, std::string* out) {
    if (p.peek() != '"') return false;
    ++p.at;
    const std::size_t start = p.at;
    while (!p.done() && p.peek() != '"') {
        const auto c = static_cast<unsigned char>(p.peek());
        if (c < 0x20) return false;
        if (c != '\\') {
            ++p.at;
            continue;
        }
        ++p.at;
        const char e = p.peek();
        ++p.at;
        if (e == 'u') {
            uint32_t code;
            if (!hex4(p, &code)) return false;
            // A high surrogate counts only with a low one escaped right after it; a low one on its
            // own is refused below.
            if (code >= 0xD800 && code <= 0xDBFF) {
                uint32_t low;
                if (!p.literal("\\u") || !hex4(p, &low) || low < 0xDC00 || low > 0xDFFF)
                    return false;
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                return false;
            }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == 0) {
            return false;
        }
    }
    if (p.done()) return false;
    const std::string_view raw = p.text.substr(start, p.at - start);
    ++p.at;
    // Checked before decoding, on the bytes as written. Escapes are plain ASCII, so they cannot
    // hide a broken sequence.
    if (!valid_utf8(raw)) return false;
    out->clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out->push_back(raw[i]);
            continue;
        }
        // In range, since the first pass let no backslash through without a character after it.
        const char e = raw[++i];
        switch (e) {
        case 'b':
            out->push_back('\b');
            break;
        case 'f':
            out->push_back('\f');
            break;
        case 'n':
            out->push_back('\n');
            break;
        case 'r':
            out->push_back('\r');
            break;
        case 't':
            out->push_back('\t');
            break;
        case 'u': {
            // A second cursor rereads the digits from just after the u; the results of hex4 can be
            // ignored because the first pass accepted them. i ends on the last digit, and the
            // loop's own step moves past it.
            Parser q{raw, i + 1};
            uint32_t code;
            hex4(q, &code);
            i += 4;
            if (code >= 0xD800 && code <= 0xDBFF) {
                uint32_t low;
                q.at += 2;
                hex4(q, &low);
                // D83D with DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            append_utf8(*out, code);
            break;
        }
        // The quote, backslash and slash stand for themselves.
        default:
            out->push_back(e);
        }
    }
    return true;
}

bool digits(Parser& p) {
    const std::size_t start = p.at;
    while (p.peek() >= '0' && p.peek() <= '9')
        ++p.at;
    return p.at > start;
}

bool parse_number(Parser& p, std::string* out) {
    const std::size_t start = p.at;
    if (p.peek() == '-') ++p.at;
    // A leading zero ends the whole part, so 012 stops after the 0 and the caller refuses the 1
    // that follows.
    if (p.peek() == '0') {
        ++p.at;
    } else if (!digits(p)) {
        return false;
    }
    if (p.peek() == '.') {
        ++p.at;
        if (!digits(p)) return false;
    }
    if (p.peek() == 'e' || p.peek() == 'E') {
        ++p.at;
        if (p.peek() == '+' || p.peek() == '-') ++p.at;
        if (!digits(p)) return false;
    }
    // Kept as written, not converted, so that callers can compare the exact spelling and no digits
    // are lost.
    out->assign(p.text.substr(start, p.at - start));
    return true;
}

bool parse_value(Parser& p, JsonValue* value, int depth) {
    // The outermost value has depth 0, so nine containers may be nested, but the ninth must be
    // empty.
    if (depth > 8) return false;
    p.skip_white();
    *value = JsonValue{};
    const char c = p.peek();
    if (c == 'n') return p.literal("null");
    if (c == 't' || c == 'f') {
        value->type = JsonValue::Boolean;
        value->text = c == 't' ? "true" : "false";
        return p.literal(c == 't' ? "true" : "false");
    }
    if (c == '"') {
        value->type = JsonValue::String;
        return parse_string(p, &value->text);
    }
    if (c == '[' || c == '{') {
        const bool object = c == '{';
        value->type = object ? JsonValue::Object : JsonValue::Array;
        ++p.at;
        p.skip_white();
        // Only here may a container close without an element. After a comma the loop demands
        // another one, so [1,] fails.
        if (p.peek() == (object ? '}' : ']')) {
            ++p.at;
            return true;
        }
        for (;;) {
            p.skip_white();
            if (object) {
                std::string key;
                if (!parse_string(p, &key)) return false;
                // Repeated keys are all kept, and keys[i] belongs to items[i].
                value->keys.push_back(key);
                p.skip_white();
                if (p.peek() != ':') return false;
                ++p.at;
            }
            JsonValue item;
            if (!parse_value(p, &item, depth + 1)) return false;
            value->items.push_back(item);
            p.skip_white();
            if (p.peek() == ',') {
                ++p.at;
                continue;
            }
            if (p.peek() != (object ? '}' : ']')) return false;
            ++p.at;
            return true;
        }
    }
    // Whatever starts no other type must be a number; a stray character or the end of the text
    // fails there.
    value->type = JsonValue::Number;
    return parse_number(p, &value->text);
}

} // namespace

bool valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // C0 and C1 could only begin overlong forms and F5 upwards only codes past 10FFFF; these
        // and stray continuation bytes get length 0.
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > bytes.size()) return false;
        // The mask keeps the lead's payload bits: 1F for two bytes, 0F for three, 07 for four.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = code << 6 | (c & 0x3F);
        }
        // The smallest code that needs each length, indexed by length. E0 80 80 decodes to 0,
        // below 0x800, and is refused as overlong.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The value may be partly filled when this returns false.
bool parse_json(std::string_view text, JsonValue* value) {
    Parser p{text};
    if (!parse_value(p, value, 0)) return false;
    p.skip_white();
    return p.done();
}

bool parse_csv(std::string_view text, std::vector<std::vector<std::string>>* rows) {
    rows->clear();
    // Once the text is known to be valid, the loops can go byte by byte: comma, quote, CR and LF
    // never occur inside a longer character.
    if (!valid_utf8(text)) return false;
    std::size_t i = 0;
    // Empty text gives no rows and succeeds.
    while (i < text.size()) {
        std::vector<std::string> row;
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                for (++i;; ++i) {
                    if (i >= text.size()) return false;
                    if (text[i] == '"') {
                        // Two quotes in a quoted field are one quote of its text: "a""b" reads as
                        // a"b. A single one closes the field.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field.push_back('"');
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field.push_back(text[i]);
                }
            } else {
                // Commas and line ends belong to a field only inside quotes; here a quote or a
                // bare LF makes the text invalid.
                while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                    if (text[i] == '"' || text[i] == '\n') return false;
                    field.push_back(text[i++]);
                }
            }
            row.push_back(field);
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            // The last row needs its CR LF as well. This also refuses a lone CR, and text between
            // a closing quote and the next comma.
            if (text.substr(i, 2) != "\r\n") return false;
            i += 2;
            break;
        }
        rows->push_back(row);
    }
    return true;
}
