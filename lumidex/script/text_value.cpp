// Comment values decoded for the scripting modes: PostScript strings, numbers and integers.
#include "lumidex/script/text_value.h"

#include <climits>
#include <cstdint>

#include "stream/byte_values.h"

namespace {

// Turns the raw words of a comment into values in two ways. AssignTextValue decodes a
// parenthesised string through Unescape and falls back to the unchanged text when the string is
// not well formed; TextValue wraps it for callers without a buffer. JsonNumber, FourNumbers and
// DecimalInteger accept a word only when the whole of it is a number, and otherwise give nothing
// or false.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// The byte an escape stands for, where the backslash is at text[i]; advances i past it.
// Returns false for an escape that stands for nothing.
bool Unescape(std::string_view text, std::size_t& i, char& byte) {
    ++i; // the backslash
    if (i >= text.size()) return false;
    const char c = text[i];
    if (IsOctal(c)) {
        unsigned value = 0;
        // Takes at most three digits: \1012 is the byte 65 ("A") followed by a plain "2", and \400
        // is 256, which the mask below turns into 0.
        for (int digits = 0; digits < 3 && i < text.size() && IsOctal(text[i]); ++digits, ++i)
            value = value * 8 + static_cast<unsigned>(text[i] - '0');
        byte = static_cast<char>(value & 0xFF); // high-order overflow is ignored
        return true;
    }
    ++i;
    switch (c) {
    case 'n':
        byte = '\n';
        return true;
    case 'r':
        byte = '\r';
        return true;
    case 't':
        byte = '\t';
        return true;
    case 'b':
        byte = '\b';
        return true;
    case 'f':
        byte = '\f';
        return true;
    case '\r':
        // A CR LF pair is one line end, so both bytes go with the backslash.
        if (i < text.size() && text[i] == '\n') ++i;
        return false;
    case '\n':
        return false;
    default:
        byte = c;
        return true; // \\ \( \) and a backslash before any other byte
    }
}

} // namespace

void AssignTextValue(std::string_view rest, std::string* value) {
    if (rest.empty() || rest[0] != '(') {
        value->assign(rest);
        return;
    }
    std::string& decoded = *value;
    decoded.clear();
    // The opening parenthesis is already counted. Inner pairs are kept as text, and the one that
    // brings depth to 0 is not: (a(b)c) gives a(b)c.
    int depth = 1;
    std::size_t i = 1;
    while (i < rest.size()) {
        const char c = rest[i];
        // Escapes are taken before parentheses are counted, so \( and \) never change depth:
        // (a\)b) gives a)b.
        if (c == '\\') {
            char byte = 0;
            if (Unescape(rest, i, byte)) decoded.push_back(byte);
            continue;
        }
        ++i;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
        decoded.push_back(c);
    }
    if (depth != 0) { // never closed: plain text
        value->assign(rest);
        return;
    }
    // i is just past the closing parenthesis, so "(a) " gives a, while "(a) b" stays whole.
    for (; i < rest.size(); ++i)
        if (!is_c_space(rest[i])) { // more follows: plain text
            value->assign(rest);
            return;
        }
}

std::string TextValue(std::string_view rest) {
    std::string value;
    AssignTextValue(rest, &value);
    return value;
}

// Rebuilds the number from its parts, since JSON wants a digit on both sides of the point and no
// plus sign in front: -.5 becomes -0.5, 6. becomes 6 and +007.50 becomes 7.50.
std::optional<std::string> JsonNumber(std::string_view word) {
    std::size_t i = 0;
    std::string number;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        if (word[i] == '-') number.push_back('-');
        ++i;
    }
    const std::size_t intStart = i;
    while (i < word.size() && IsDigit(word[i]))
        ++i;
    std::string_view whole = word.substr(intStart, i - intStart);
    std::string_view fraction;
    if (i < word.size() && word[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < word.size() && IsDigit(word[i]))
            ++i;
        fraction = word.substr(fracStart, i - fracStart);
    }
    // A sign or a point without any digit is not a number.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    std::string exponent;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        exponent = "e";
        if (++i < word.size() && (word[i] == '+' || word[i] == '-')) exponent.push_back(word[i++]);
        const std::size_t expStart = i;
        while (i < word.size() && IsDigit(word[i]))
            ++i;
        if (i == expStart) return std::nullopt;
        exponent.append(word.substr(expStart, i - expStart));
    }
    if (i != word.size()) return std::nullopt;
    // Stops at the last digit, so 000 becomes 0.
    while (whole.size() > 1 && whole[0] == '0')
        whole.remove_prefix(1); // JSON has no leading zeros
    number.append(whole.empty() ? "0" : std::string(whole));
    if (!fraction.empty()) number.append(".").append(fraction);
    return number + exponent;
}

bool FourNumbers(const std::vector<std::string>& words, std::vector<std::string>* numbers) {
    numbers->clear();
    if (words.size() != 4) return false;
    for (const std::string& word : words) {
        std::optional<std::string> number = JsonNumber(word);
        if (!number) {
            // Drops the numbers already stored, so a caller never sees part of a box.
            numbers->clear();
            return false;
        }
        numbers->push_back(std::move(*number));
    }
    return true;
}

std::optional<long long> DecimalInteger(std::string_view word) {
    if (word.empty() || !(word[0] == '-' || IsDigit(word[0])))
        return std::nullopt; // no blank, no '+'
    const std::size_t digits = word[0] == '-' ? word.size() - 1 : word.size();
    const DecimalRead read = read_decimal(word, INT64_MAX);
    // The read must cover the whole word. Leading zeros count towards the 18 digits, so a longer
    // word is refused even where its value would fit.
    if (read.length != word.size() || digits > 18) return std::nullopt; // 18 digits always fit
    return read.value;
}
