// The resource comments' keyword table and its two lookups: a short table, searched in order.
#include "job/resource_keywords.h"

#include <cstring>

// Translates resource comment keywords to codes and back; both directions read this one table, so
// an entry added here serves both.
const std::array<KeywordEntry, 8> ResourceKeywords = {{
    {"DocumentNeededResources:", KeywordDocumentNeededResources},
    {"DocumentSuppliedResources:", KeywordDocumentSuppliedResources},
    {"PageResources:", KeywordPageResources},
    {"IncludeResource:", KeywordIncludeResource},
    {"BeginResource:", KeywordBeginResource},
    {"EndResource", KeywordEndResource},
    {"LanguageLevel:", KeywordLanguageLevel},
    {"HiResBoundingBox:", KeywordHiResBoundingBox},
}};

// The match is exact, case and colon included: "BeginResource:" gives 89 but "BeginResource" is
// unknown, while "EndResource" matches only without a colon.
KeywordCode ResourceKeywordCodeOf(const char* text) {
    if (text == nullptr) return NullKeywordText;
    for (const KeywordEntry& entry : ResourceKeywords)
        if (std::strcmp(entry.text, text) == 0) return entry.code;
    return UnknownKeyword;
}

// Codes outside the table, such as 84, fall through to NULL, so callers must check before using
// the text.
const char* ResourceKeywordText(KeywordCode code) {
    for (const KeywordEntry& entry : ResourceKeywords)
        if (entry.code == code) return entry.text;
    return nullptr;
}
