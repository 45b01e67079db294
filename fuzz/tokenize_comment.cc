// Fuzz target: TokenizeComment over an arbitrary line of any length (in an allocation of exactly
// its size). Whatever the bytes, the results stay inside the buffer: at most 15 tokens, each
// NUL-terminated within text, the keyword a prefix-stripped copy of the line's start, the rest
// of the line NUL-terminated and free of line ends; and the same line stored with a NUL after it
// (as a comment record keeps it) tokenises the same way, and so do its first tokens alone. A model
// that splits the line a byte at a time gives the same tokens, at the same places in text, and the
// same rest of the line.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "job/tokenizer.h"

namespace {

bool inside(const TokenBuffer& buffer, const char* p) {
    return p >= buffer.text && p < buffer.text + sizeof buffer.text;
}

size_t prefix_length(const char* line, size_t length) {
    auto starts = [&](const char* literal) {
        size_t n = std::strlen(literal);
        return length >= n && std::memcmp(line, literal, n) == 0;
    };
    if (starts("%LINO") || starts("%ALD")) return 1;
    if (starts("%%") || starts("%!")) return 2;
    return 0;
}

void check(const TokenBuffer& buffer, const char* keyword, const char* line, size_t length) {
    const char* rest_end =
        static_cast<const char*>(std::memchr(buffer.restOfLine, '\0', sizeof buffer.restOfLine));
    FUZZ_CHECK(rest_end != nullptr);
    FUZZ_CHECK(!std::strpbrk(buffer.restOfLine, "\r\n"));
    FUZZ_CHECK(GetRestOfLine(&buffer) == buffer.restOfLine);
    FUZZ_CHECK(GetToken(&buffer, -1) == nullptr && GetToken(&buffer, buffer.count) == nullptr);
    if (keyword == nullptr) {
        FUZZ_CHECK(buffer.count == 0 && buffer.restOfLine[0] == '\0');
        return;
    }
    FUZZ_CHECK(buffer.count >= 1 && buffer.count <= 15);
    FUZZ_CHECK(keyword == buffer.tokens[0] && keyword == GetToken(&buffer, 0));
    FUZZ_CHECK(buffer.tokens[buffer.count] == nullptr);
    for (int i = 0; i < buffer.count; ++i) {
        const char* token = buffer.tokens[i];
        FUZZ_CHECK(inside(buffer, token) && GetToken(&buffer, static_cast<int16_t>(i)) == token);
        FUZZ_CHECK(std::memchr(token, '\0', buffer.text + sizeof buffer.text - token) != nullptr);
    }
    size_t prefix = prefix_length(line, length);
    size_t keyword_length = std::strlen(keyword);
    // A zero byte is no white space: it is copied, and then the keyword reads shorter.
    FUZZ_CHECK(prefix > 0 && prefix + keyword_length <= length);
    FUZZ_CHECK(keyword_length > 0 || line[prefix] == '\0');
    FUZZ_CHECK(std::memcmp(keyword, line + prefix, keyword_length) == 0);
    for (size_t i = 0; i + 1 < keyword_length; ++i)
        FUZZ_CHECK(keyword[i] != ':' && keyword[i] != '+');
    FUZZ_CHECK(!std::strpbrk(keyword, " \t\n\v\f\r"));
}

bool white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool line_end(char c) {
    return c == '\r' || c == '\n';
}

// The tokenizer's rule a byte at a time: the keyword through ':' or '+', then up to 14
// arguments ("quoted", (parenthesised) or plain), each stored with its NUL while text has room.
struct Model {
    std::string text;           // what the tokens fill, NULs included
    std::vector<size_t> tokens; // offsets in text of the returned tokens
    std::string rest;
};

Model model(const char* line, size_t length) {
    Model m;
    size_t at = prefix_length(line, length);
    if (at == 0) return m;
    constexpr size_t capacity = sizeof(TokenBuffer::text);
    auto full = [&] { return m.text.size() >= capacity; };
    auto more = [&] { return at < length && !full(); };
    while (more() && !white(line[at])) {
        const char c = line[at++];
        m.text += c;
        if (c == ':' || c == '+') break;
    }
    if (m.text.empty()) return m;
    std::vector<size_t> opened{0};
    while (!full()) {
        m.text += '\0';
        m.tokens = opened;
        if (m.tokens.size() == 15) break;
        while (at < length && white(line[at]))
            ++at;
        if (!more()) break;
        opened.push_back(m.text.size());
        if (opened.size() == 2) {
            size_t end = at;
            while (end < length && !line_end(line[end]))
                ++end;
            m.rest.assign(line + at,
                          std::min<size_t>(end - at, sizeof(TokenBuffer::restOfLine) - 1));
        }
        if (line[at] == '"') {
            for (++at; more() && !line_end(line[at]); m.text += line[at++])
                if (line[at] == '"') {
                    ++at;
                    break;
                }
        } else if (line[at] == '(') {
            while (more() && !line_end(line[at])) {
                const char c = line[at++];
                m.text += c;
                if (c == ')') break;
            }
        } else {
            while (more() && !white(line[at]))
                m.text += line[at++];
        }
    }
    return m;
}

void check_against_model(const TokenBuffer& buffer, const char* line, size_t length) {
    const Model m = model(line, length);
    FUZZ_CHECK(static_cast<size_t>(buffer.count) == m.tokens.size());
    for (size_t i = 0; i < m.tokens.size(); ++i) {
        FUZZ_CHECK(buffer.tokens[i] == buffer.text + m.tokens[i]);
        FUZZ_CHECK(std::strcmp(buffer.tokens[i], m.text.c_str() + m.tokens[i]) == 0);
    }
    FUZZ_CHECK(std::memcmp(m.rest.c_str(), buffer.restOfLine, m.rest.size() + 1) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 32767) return 0;
    std::unique_ptr<char[]> line(new char[size ? size : 1]);
    std::memcpy(line.get(), data, size);
    auto length = static_cast<int16_t>(size);

    static TokenBuffer buffer;
    const char* keyword = TokenizeComment(&buffer, line.get(), length);
    check(buffer, keyword, line.get(), size);
    check_against_model(buffer, line.get(), size);
    const TokenBuffer first = buffer;

    std::string stored(reinterpret_cast<const char*>(data), size); // a NUL follows its bytes
    const char* again = TokenizeComment(&buffer, stored.c_str(), length);
    FUZZ_CHECK((again == nullptr) == (keyword == nullptr) && buffer.count == first.count);
    for (int i = 0; i < buffer.count; ++i)
        FUZZ_CHECK(std::strcmp(buffer.tokens[i], first.tokens[i]) == 0);
    FUZZ_CHECK(std::strcmp(buffer.restOfLine, first.restOfLine) == 0);

    // Only the first tokens: the same as far as they go.
    const auto head = static_cast<int16_t>(2 + size % 14);
    const char* headKeyword = TokenizeCommentHead(&buffer, line.get(), length, head);
    FUZZ_CHECK((headKeyword == nullptr) == (keyword == nullptr));
    FUZZ_CHECK(buffer.count == std::min<int16_t>(first.count, head));
    FUZZ_CHECK(buffer.tokens[buffer.count] == nullptr);
    for (int i = 0; i < buffer.count; ++i)
        FUZZ_CHECK(std::strcmp(buffer.tokens[i], first.tokens[i]) == 0);
    FUZZ_CHECK(std::strcmp(buffer.restOfLine, first.restOfLine) == 0);
    const char* bare =
        TokenizeCommentHead(&buffer, line.get(), length, head, RestOfLine::LeftEmpty);
    FUZZ_CHECK(bare == headKeyword && buffer.count == std::min<int16_t>(first.count, head));
    for (int i = 0; i < buffer.count; ++i)
        FUZZ_CHECK(std::strcmp(buffer.tokens[i], first.tokens[i]) == 0);
    FUZZ_CHECK(buffer.restOfLine[0] == '\0');
    return 0;
}
