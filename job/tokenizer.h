// The comment tokenizer: decides whether a line is a structuring comment and splits it into its
// keyword and arguments, into a token buffer.
#pragma once

#include <cstdint>

struct TokenBuffer {
    int16_t count;        // tokens returned, keyword included; 0 for a line that is no comment
    char* tokens[16];     // slot 0 the keyword, then the arguments; NULL after the last
    char text[256];       // the tokens, each followed by a NUL
    char restOfLine[256]; // the line from its first argument to the line end, NUL-terminated
};

extern thread_local TokenBuffer tokenBuffer; // the scanner's, one for each thread

// Splits a comment line (length bytes, ending included, not NUL-terminated) into its keyword
// and arguments. Returns the keyword, or NULL when the line is no comment.
const char* TokenizeComment(TokenBuffer* buffer, const char* line, int16_t length);
// The same, but only the first tokens (the keyword counts; at least 2, at most 15): they, their
// count and the rest of the line are what the whole tokenising gives; the tokens after them are
// not looked for. A caller that reads no rest of the line may have it left empty.
enum class RestOfLine { Kept, LeftEmpty };
const char* TokenizeCommentHead(TokenBuffer* buffer, const char* line, int16_t length,
                                int16_t tokens, RestOfLine rest = RestOfLine::Kept);
const char* GetToken(const TokenBuffer* buffer, int16_t index); // NULL outside 0 to count - 1
const char* GetRestOfLine(const TokenBuffer* buffer);           // never NULL
