// The keyword tables: every comment keyword the job library recognises with its code, and the
// lookups between keyword text and code.
#pragma once

#include <array>
#include <string_view>

#include "job/keyword_codes.h"

struct KeywordEntry {
    const char* text; // exactly as the tokenizer delivers the keyword
    KeywordCode code;
};

extern const std::array<KeywordEntry, 83> AdscKeywords;      // codes 1 to 84, no 40
extern const std::array<KeywordEntry, 14> QueryKeywords;     // codes 128 to 142, no 133
extern const std::array<KeywordEntry, 7> OpiKeywords;        // codes 256 to 262
extern const std::array<KeywordEntry, 41> ExtensionKeywords; // codes 384 to 424

// The code of a keyword text: NullKeywordText for NULL, UnknownKeyword when it is in no table.
// Tries the tables in turn: ADSC, extensions, OPI, the two header prefixes, queries; each is a
// hash lookup that compares the text with one entry or two (keyword_index.h).
KeywordCode KeywordCodeOf(const char* text);
// The text of a code, or NULL when the code is negative or in no table.
const char* KeywordText(KeywordCode code);
