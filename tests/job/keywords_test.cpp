// Tests of the keyword tables: every entry round-trips, codes are unique and in their ranges,
// and the lookup order with the two header prefixes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "job/keywords.h"

namespace {

// Takes a table of any size. The two sets are passed in by the caller and shared by all four
// calls, so a code or text repeated in a different table is caught as well.
template <size_t N>
void ExpectRoundTrips(const std::array<KeywordEntry, N>& table, int low, int high,
                      std::set<int>& codes, std::set<std::string>& texts) {
    for (const KeywordEntry& entry : table) {
        EXPECT_GE(entry.code, low) << entry.text;
        EXPECT_LE(entry.code, high) << entry.text;
        EXPECT_TRUE(codes.insert(entry.code).second) << "code used twice: " << entry.code;
        EXPECT_TRUE(texts.insert(entry.text).second) << "text used twice: " << entry.text;
        // Looks the entry up in both directions. A text that an earlier match in the lookup would
        // claim, for instance through a header prefix, fails here.
        EXPECT_EQ(KeywordCodeOf(entry.text), entry.code) << entry.text;
        EXPECT_STREQ(KeywordText(entry.code), entry.text) << entry.code;
    }
}

TEST(Keywords, EveryEntryRoundTripsAndEveryCodeIsUnique) {
    std::set<int> codes;
    std::set<std::string> texts;
    ExpectRoundTrips(AdscKeywords, FirstAdscCode, LastAdscCode, codes, texts);
    ExpectRoundTrips(QueryKeywords, FirstQueryCode, LastQueryCode, codes, texts);
    ExpectRoundTrips(OpiKeywords, FirstOpiCode, LastOpiCode, codes, texts);
    ExpectRoundTrips(ExtensionKeywords, FirstExtensionCode, LastExtensionCode, codes, texts);
    // The total over the four tables; adding or removing a keyword means changing it.
    EXPECT_EQ(codes.size(), 145u);
    // Only 40 and 133 are missing from their ranges.
    for (int code = -3; code <= 430; ++code) {
        const bool gap = code == 40 || code == 133;
        const bool inRange = (code >= FirstAdscCode && code <= LastAdscCode) ||
                             (code >= FirstQueryCode && code <= LastQueryCode) ||
                             (code >= FirstOpiCode && code <= LastOpiCode) ||
                             (code >= FirstExtensionCode && code <= LastExtensionCode);
        // Compares two truths: a text must exist exactly when the code is in a range and not a
        // gap, so a missing text and a surplus one both fail.
        EXPECT_EQ(KeywordText(static_cast<KeywordCode>(code)) != nullptr, inRange && !gap) << code;
    }
}

TEST(Keywords, LookupIsExactApartFromTheHeaderPrefixes) {
    // Case, the trailing colon and a leading "?" are part of the text. Only the headers match by
    // prefix: "PS-Adobe-2.01" begins with "PS-Adobe-2.0" and is accepted, while "PS-Adobe-2." is
    // too short.
    const struct {
        const char* text;
        KeywordCode code;
    } cases[] = {
        {"Title:", KeywordTitle},
        {"Title", UnknownKeyword},
        {"title:", UnknownKeyword},
        {"EndComments", KeywordEndComments},
        {"EndComments:", UnknownKeyword},
        {"?BeginVMStatus", KeywordBeginVMStatus},
        {"?EndVMStatus:", KeywordEndVMStatus},
        {"BeginVMStatus", UnknownKeyword},
        {"PS-Adobe-2.0", KeywordPsAdobeHeader},
        {"PS-Adobe-2.01", KeywordPsAdobeHeader},
        {"PS-Adobe-2.", UnknownKeyword},
        {"PS-Adobe-3.0", UnknownKeyword},
        {"PS-AdobeFont-1.0", KeywordPsAdobeFontHeader},
        {"PS-AdobeFont-1.0:", KeywordPsAdobeFontHeader},
        {"PS-AdobeFont-1.1", UnknownKeyword},
        {"SuppressDotGainCompensation", KeywordSuppressDotGainCompensation},
        {"CMYKProcessColor:", KeywordCMYKProcessColor},
        {"LINOJobNumber:", KeywordLINOJobNumber},
        {"ALDImageFileName:", KeywordALDImageFileName},
        {"+", UnknownKeyword},
        {"", UnknownKeyword},
        {nullptr, NullKeywordText},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeywordCodeOf(c.text), c.code) << (c.text ? c.text : "NULL");
}

TEST(Keywords, TextOfCodesOutsideTheTables) {
    EXPECT_EQ(KeywordText(UnknownKeyword), nullptr);
    EXPECT_EQ(KeywordText(NullKeywordText), nullptr);
    EXPECT_EQ(KeywordText(NoKeyword), nullptr);
    // Unlike the three above, 40 and 133 lie inside their ranges, so a range check alone would not
    // reject them.
    EXPECT_EQ(KeywordText(40), nullptr);
    EXPECT_EQ(KeywordText(133), nullptr);
    // The code gives back the bare prefix, whatever followed it in the text that was looked up.
    EXPECT_STREQ(KeywordText(KeywordPsAdobeFontHeader), "PS-AdobeFont-1.0");
}

} // namespace
