// The comment tokenizer: decides whether a line is a structuring comment and splits it into
// its keyword and arguments, in one pass and without allocation.
#include <algorithm>
#include <cstring>

#include "job/tokenizer.h"

thread_local TokenBuffer tokenBuffer;

namespace {

constexpr size_t textCapacity = sizeof(TokenBuffer::text);
constexpr int16_t mostTokens = 15; // the keyword and 14 arguments

// Only these six; bytes 0x80 to 0xFF are ordinary characters.
bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool StartsWith(const char* line, size_t length, const char* prefix) {
    const size_t size = std::strlen(prefix);
    return length >= size && std::memcmp(line, prefix, size) == 0;
}

// Where the keyword starts: after "%%" or "%!", or after the "%" of "%LINO" and "%ALD".
// 0 when the line is no comment.
size_t KeywordStart(const char* line, size_t length) {
    if (line[0] != '%') return 0; // most lines: PostScript code
    if (StartsWith(line, length, "%%") || StartsWith(line, length, "%!")) return 2;
    if (StartsWith(line, length, "%LINO") || StartsWith(line, length, "%ALD")) return 1;
    return 0;
}

struct Cursor {
    const char* line;
    size_t length;
    size_t at;     // next byte of the line
    char* text;    // the buffer's token storage
    size_t stored; // characters stored in text, NULs included

    bool Exhausted() const { return at >= length; }
    bool Full() const { return stored >= textCapacity; }
    char Peek() const { return line[at]; }
    void Copy() { text[stored++] = line[at++]; }
};

void CopyRestOfLine(TokenBuffer* buffer, const Cursor& cursor) {
    size_t end = cursor.at;
    while (end < cursor.length && !IsLineEnd(cursor.line[end]))
        ++end;
    const size_t size = std::min(end - cursor.at, sizeof(buffer->restOfLine) - 1);
    std::memcpy(buffer->restOfLine, cursor.line + cursor.at, size);
    buffer->restOfLine[size] = '\0';
}

// A quoted or parenthesised argument that is not closed on its line ends before the line
// ending, which never becomes part of a token.
void CopyArgument(Cursor& cursor) {
    if (cursor.Peek() == '"') {
        ++cursor.at;
        while (!cursor.Exhausted() && !cursor.Full() && !IsLineEnd(cursor.Peek())) {
            if (cursor.Peek() == '"') {
                ++cursor.at;
                return;
            }
            cursor.Copy();
        }
    } else if (cursor.Peek() == '(') {
        while (!cursor.Exhausted() && !cursor.Full() && !IsLineEnd(cursor.Peek())) {
            const bool closing = cursor.Peek() == ')';
            cursor.Copy();
            if (closing) return;
        }
    } else {
        while (!cursor.Exhausted() && !cursor.Full() && !IsWhite(cursor.Peek()))
            cursor.Copy();
    }
}

} // namespace

// A token is returned when its characters and its NUL fit in text, also when it ends with the
// line's last byte (a last line without an ending is still a comment with its tokens).
const char* TokenizeComment(TokenBuffer* buffer, const char* line, int16_t length) {
    buffer->count = 0;
    buffer->tokens[0] = nullptr;
    buffer->restOfLine[0] = '\0';
    if (line == nullptr || length <= 0) return nullptr;
    Cursor cursor{line, static_cast<size_t>(length),
                  KeywordStart(line, static_cast<size_t>(length)), buffer->text, 0};
    if (cursor.at == 0) return nullptr;

    while (!cursor.Exhausted() && !cursor.Full() && !IsWhite(cursor.Peek())) {
        const char c = cursor.Peek();
        cursor.Copy();
        if (c == ':' || c == '+') break;
    }
    if (cursor.stored == 0) return nullptr;

    int16_t opened = 0; // the slot whose token was copied last
    int16_t returned = 0;
    buffer->tokens[0] = buffer->text;
    while (!cursor.Full()) {
        cursor.text[cursor.stored++] = '\0';
        returned = static_cast<int16_t>(opened + 1);
        if (returned == mostTokens) break;
        while (!cursor.Exhausted() && IsWhite(cursor.Peek()))
            ++cursor.at;
        if (cursor.Exhausted() || cursor.Full()) break;
        opened += 1;
        buffer->tokens[opened] = cursor.text + cursor.stored;
        if (opened == 1) CopyRestOfLine(buffer, cursor);
        CopyArgument(cursor);
    }
    buffer->count = returned;
    buffer->tokens[returned] = nullptr;
    return returned > 0 ? buffer->tokens[0] : nullptr;
}

const char* GetToken(const TokenBuffer* buffer, int16_t index) {
    if (index < 0 || index >= buffer->count) return nullptr;
    return buffer->tokens[index];
}

const char* GetRestOfLine(const TokenBuffer* buffer) {
    return buffer->restOfLine;
}
