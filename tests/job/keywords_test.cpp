// Tests of the keyword tables: every entry round-trips, codes are unique and in their ranges,
// and the lookup order with the two header prefixes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "job/keywords.h"

namespace {

template <size_t N>
void ExpectRoundTrips(const std::array<KeywordEntry, N>& table, int low, int high,
                      std::set<int>& codes, std::set<std::string>& texts) {
    for (const KeywordEntry& entry : table) {
        EXPECT_GE(entry.code, low) << entry.text;
        EXPECT_LE(entry.code, high) << entry.text;
        EXPECT_TRUE(codes.insert(entry.code).second) << "code used twice: " << entry.code;
        EXPECT_TRUE(texts.insert(entry.text).second) << "text used twice: " << entry.text;
        EXPECT_EQ(KeywordCodeOf(entry.text), entry.code) << entry.text;
        EXPECT_STREQ(KeywordText(entry.code), entry.text) << entry.code;
    }
}

TEST(Keywords, EveryEntryRoundTripsAndEveryCodeIsUnique) {
    std::set<int> codes;
    std::set<std::string> texts;
    ExpectRoundTrips(AdscKeywords, 1, 84, codes, texts);
    ExpectRoundTrips(QueryKeywords, 128, 142, codes, texts);
    ExpectRoundTrips(OpiKeywords, 256, 262, codes, texts);
    ExpectRoundTrips(ExtensionKeywords, 384, 424, codes, texts);
    EXPECT_EQ(codes.size(), 145u);
    // Only 40 and 133 are missing from their ranges.
    for (int code = -3; code <= 430; ++code) {
        const bool gap = code == 40 || code == 133;
        const bool inRange = (code >= 1 && code <= 84) || (code >= 128 && code <= 142) ||
                             (code >= 256 && code <= 262) || (code >= 384 && code <= 424);
        EXPECT_EQ(KeywordText(static_cast<KeywordCode>(code)) != nullptr, inRange && !gap) << code;
    }
}

TEST(Keywords, ExtensionTableKeepsItsOwnOrder) {
    const int codes[] = {384, 385, 386, 387, 388, 415, 393, 389, 390, 391, 392, 416, 417, 418,
                         419, 420, 421, 422, 423, 424, 394, 395, 396, 397, 398, 399, 400, 401,
                         402, 403, 404, 406, 407, 405, 408, 409, 410, 411, 412, 413, 414};
    for (size_t i = 0; i < ExtensionKeywords.size(); ++i)
        EXPECT_EQ(ExtensionKeywords[i].code, codes[i]) << i;
}

TEST(Keywords, LookupIsExactApartFromTheHeaderPrefixes) {
    const struct {
        const char* text;
        KeywordCode code;
    } cases[] = {
        {"Title:", 1},
        {"Title", -2},
        {"title:", -2},
        {"EndComments", 81},
        {"EndComments:", -2},
        {"?BeginVMStatus", 132},
        {"?EndVMStatus:", 134},
        {"BeginVMStatus", -2},
        {"PS-Adobe-2.0", 423},
        {"PS-Adobe-2.01", 423},
        {"PS-Adobe-2.", -2},
        {"PS-Adobe-3.0", -2},
        {"PS-AdobeFont-1.0", 424},
        {"PS-AdobeFont-1.0:", 424},
        {"PS-AdobeFont-1.1", -2},
        {"SuppressDotGainCompensation", 417},
        {"CMYKProcessColor:", 415},
        {"LINOJobNumber:", 396},
        {"ALDImageFileName:", 256},
        {"+", -2},
        {"", -2},
        {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeywordCodeOf(c.text), c.code) << (c.text ? c.text : "NULL");
}

TEST(Keywords, TextOfCodesOutsideTheTables) {
    EXPECT_EQ(KeywordText(-2), nullptr);
    EXPECT_EQ(KeywordText(-1), nullptr);
    EXPECT_EQ(KeywordText(0), nullptr);
    EXPECT_EQ(KeywordText(40), nullptr);
    EXPECT_EQ(KeywordText(133), nullptr);
    EXPECT_STREQ(KeywordText(424), "PS-AdobeFont-1.0");
}

} // namespace
