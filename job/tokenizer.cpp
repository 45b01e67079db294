// The comment tokenizer: decides whether a line is a structuring comment and splits it into
// its keyword and arguments, in one pass and without allocation. The runs of a token are found
// 16 bytes at a time and copied whole.
#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "job/tokenizer.h"

thread_local TokenBuffer tokenBuffer;

namespace {

constexpr size_t textCapacity = sizeof(TokenBuffer::text);
constexpr int16_t mostTokens = 15; // the keyword and 14 arguments

// What a byte is to the tokenizer. White space is only these six; bytes 0x80 to 0xFF are
// ordinary characters.
constexpr unsigned char white = 1;       // ' ' '\t' '\n' '\v' '\f' '\r'
constexpr unsigned char lineEnd = 2;     // '\r' '\n'
constexpr unsigned char keywordStop = 4; // white space, and the ':' or '+' that ends a keyword
constexpr std::array<unsigned char, 256> byteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (const unsigned char c : {' ', '\t', '\v', '\f'})
        classes[c] = white | keywordStop;
    for (const unsigned char c : {'\n', '\r'})
        classes[c] = white | lineEnd | keywordStop;
    for (const unsigned char c : {':', '+'})
        classes[c] = keywordStop;
    return classes;
}();

bool Is(char c, unsigned char what) {
    return (byteClasses[static_cast<unsigned char>(c)] & what) != 0;
}

#if defined(__SSE2__)
// The bytes of a block of 16 that are of the class, one bit each.
template <unsigned char what>
unsigned HitsIn(const char* from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i hits;
    if constexpr (what == lineEnd) {
        hits = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                            _mm_cmpeq_epi8(block, _mm_set1_epi8('\r')));
    } else {
        // '\t' to '\r' are the five bytes 9 to 13, whose distance from 9 is at most 4.
        const __m128i fromTab = _mm_sub_epi8(block, _mm_set1_epi8('\t'));
        hits = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                            _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab));
        if constexpr (what == keywordStop)
            hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(':')),
                                                   _mm_cmpeq_epi8(block, _mm_set1_epi8('+'))));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The index of the first byte of line [from, length) that is of the class (one of white,
// lineEnd, keywordStop), or length: 16 bytes at a time while as many are left.
template <unsigned char what>
size_t FirstOfClass(const char* line, size_t from, size_t length) {
#if defined(__SSE2__)
    for (; length - from >= 16; from += 16)
        if (const unsigned hits = HitsIn<what>(line + from); hits != 0)
            return from + static_cast<size_t>(__builtin_ctz(hits));
#endif
    while (from < length && !Is(line[from], what))
        ++from;
    return from;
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
    template <unsigned char what>
    size_t NextOf() const {
        return FirstOfClass<what>(line, at, length);
    }
    // Copies the bytes up to end, as many as text has room for: a token copied a run at a time.
    void CopyUpTo(size_t end) {
        const size_t size = std::min(end - at, textCapacity - stored);
        std::memcpy(text + stored, line + at, size);
        stored += size;
        at += size;
    }
};

void CopyRestOfLine(TokenBuffer* buffer, const Cursor& cursor) {
    const size_t size =
        std::min(cursor.NextOf<lineEnd>() - cursor.at, sizeof(buffer->restOfLine) - 1);
    std::memcpy(buffer->restOfLine, cursor.line + cursor.at, size);
    buffer->restOfLine[size] = '\0';
}

// The end of a quoted or parenthesised argument's characters: its closing byte, or the line
// ending (which never becomes part of a token) when it is not closed on its line.
size_t ClosingOf(const Cursor& cursor, char closing) {
    const size_t end = cursor.NextOf<lineEnd>();
    const void* found = std::memchr(cursor.line + cursor.at, closing, end - cursor.at);
    return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - cursor.line)
                            : end;
}

void CopyArgument(Cursor& cursor) {
    if (cursor.Peek() == '"') {
        ++cursor.at;
        const size_t closing = ClosingOf(cursor, '"');
        cursor.CopyUpTo(closing);
        if (cursor.at == closing && !cursor.Exhausted() && cursor.Peek() == '"') ++cursor.at;
    } else if (cursor.Peek() == '(') {
        const size_t closing = ClosingOf(cursor, ')');
        cursor.CopyUpTo(closing < cursor.length && cursor.line[closing] == ')' ? closing + 1
                                                                               : closing);
    } else {
        cursor.CopyUpTo(cursor.NextOf<white>());
    }
}

// The keyword runs to the first white space, or through the first ':' or '+'.
size_t KeywordEnd(const Cursor& cursor) {
    const size_t stop = cursor.NextOf<keywordStop>();
    return stop < cursor.length && !Is(cursor.line[stop], white) ? stop + 1 : stop;
}

} // namespace

// A token is returned when its characters and its NUL fit in text, also when it ends with the
// line's last byte (a last line without an ending is still a comment with its tokens).
const char* TokenizeCommentHead(TokenBuffer* buffer, const char* line, int16_t length,
                                int16_t tokens, RestOfLine rest) {
    const int16_t most = tokens < 2 ? 2 : tokens < mostTokens ? tokens : mostTokens;
    buffer->count = 0;
    buffer->tokens[0] = nullptr;
    buffer->restOfLine[0] = '\0';
    if (line == nullptr || length <= 0) return nullptr;
    Cursor cursor{line, static_cast<size_t>(length),
                  KeywordStart(line, static_cast<size_t>(length)), buffer->text, 0};
    if (cursor.at == 0) return nullptr;

    cursor.CopyUpTo(KeywordEnd(cursor));
    if (cursor.stored == 0) return nullptr;

    int16_t opened = 0; // the slot whose token was copied last
    int16_t returned = 0;
    buffer->tokens[0] = buffer->text;
    while (!cursor.Full()) {
        cursor.text[cursor.stored++] = '\0';
        returned = static_cast<int16_t>(opened + 1);
        if (returned == most) break;
        while (!cursor.Exhausted() && Is(cursor.Peek(), white))
            ++cursor.at;
        if (cursor.Exhausted() || cursor.Full()) break;
        opened += 1;
        buffer->tokens[opened] = cursor.text + cursor.stored;
        if (opened == 1 && rest == RestOfLine::Kept) CopyRestOfLine(buffer, cursor);
        CopyArgument(cursor);
    }
    buffer->count = returned;
    buffer->tokens[returned] = nullptr;
    return returned > 0 ? buffer->tokens[0] : nullptr;
}

const char* TokenizeComment(TokenBuffer* buffer, const char* line, int16_t length) {
    return TokenizeCommentHead(buffer, line, length, mostTokens);
}

const char* GetToken(const TokenBuffer* buffer, int16_t index) {
    if (index < 0 || index >= buffer->count) return nullptr;
    return buffer->tokens[index];
}

const char* GetRestOfLine(const TokenBuffer* buffer) {
    return buffer->restOfLine;
}
