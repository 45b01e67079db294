// Fuzz target: KeywordCodeOf over arbitrary text, and KeywordText over arbitrary codes. A code
// found names a table entry whose text is the given text (or, for the two header keywords, its
// start); a text not found is in no table; every text of a code maps back to that code.
#include <cstring>
#include <memory>

#include "fuzz_input.h"
#include "job/keywords.h"

namespace {

template <typename Table>
bool in_table(const Table& table, const char* text) {
    for (const KeywordEntry& entry : table)
        if (std::strcmp(entry.text, text) == 0) return true;
    return false;
}

bool in_any_table(const char* text) {
    return in_table(AdscKeywords, text) || in_table(QueryKeywords, text) ||
           in_table(OpiKeywords, text) || in_table(ExtensionKeywords, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> text(new char[size + 1]); // exactly the text and its NUL
    std::memcpy(text.get(), data, size);
    text[size] = '\0';

    KeywordCode code = KeywordCodeOf(text.get());
    FUZZ_CHECK(code == UnknownKeyword || code > NoKeyword);
    if (code > NoKeyword) {
        const char* known = KeywordText(code);
        FUZZ_CHECK(known != nullptr);
        bool header =
            (code == KeywordPsAdobeFontHeader &&
             std::strncmp(text.get(), "PS-AdobeFont-1.0", 16) == 0) ||
            (code == KeywordPsAdobeHeader && std::strncmp(text.get(), "PS-Adobe-2.0", 12) == 0);
        FUZZ_CHECK(header || std::strcmp(known, text.get()) == 0);
    } else {
        FUZZ_CHECK(!in_any_table(text.get()));
    }
    FUZZ_CHECK(KeywordCodeOf(nullptr) == NullKeywordText);

    if (size >= 2) {
        auto any = static_cast<KeywordCode>(data[0] | data[1] << 8);
        const char* known = KeywordText(any);
        FUZZ_CHECK(known == nullptr || KeywordCodeOf(known) == any);
        FUZZ_CHECK(any >= 0 || known == nullptr);
    }
    return 0;
}
