// Tests of the comment tokenizer: the four prefixes, keyword and argument splitting, quotes and
// parentheses, the rest of the line, the 15-token and 256-character limits, and lines that end
// without a line ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "job/tokenizer.h"

namespace {

struct Split {
    bool comment;
    std::vector<std::string> tokens; // keyword first
    std::string rest;
};

Split Tokenize(const std::string& line) {
    TokenBuffer buffer;
    std::memset(&buffer, 0x5a, sizeof buffer); // whatever an earlier call left
    const char* keyword = TokenizeComment(&buffer, line.data(), static_cast<int16_t>(line.size()));
    Split split{keyword != nullptr, {}, GetRestOfLine(&buffer)};
    EXPECT_EQ(keyword, GetToken(&buffer, 0));
    for (int16_t i = 0; i < buffer.count; ++i) {
        EXPECT_NE(GetToken(&buffer, i), nullptr);
        split.tokens.emplace_back(GetToken(&buffer, i));
    }
    EXPECT_EQ(buffer.tokens[buffer.count], nullptr) << "slot after the last token";
    EXPECT_EQ(GetToken(&buffer, buffer.count), nullptr);
    EXPECT_EQ(GetToken(&buffer, -1), nullptr);
    return split;
}

using Tokens = std::vector<std::string>;

struct SplitCase {
    std::string line;
    Tokens tokens;
    std::string rest;
};

void ExpectSplits(const std::vector<SplitCase>& cases) {
    for (const SplitCase& c : cases) {
        const Split split = Tokenize(c.line);
        EXPECT_TRUE(split.comment) << c.line;
        EXPECT_EQ(split.tokens, c.tokens) << c.line;
        EXPECT_EQ(split.rest, c.rest) << c.line;
    }
}

TEST(Tokenizer, LinesThatAreNoComment) {
    for (const std::string line :
         {"", "%", "%\r\n", "% Title: x\n", "%LIN0JobNumber: 1\n", "%AL\n", "moveto\n", "%%\r\n",
          "%%", "%! PS-Adobe-2.0\n", "%%\tTitle:\n", " %%Title: x\n"}) {
        const Split split = Tokenize(line);
        EXPECT_FALSE(split.comment) << line;
        EXPECT_TRUE(split.tokens.empty()) << line;
        EXPECT_EQ(split.rest, "") << line;
    }
}

TEST(Tokenizer, SplitsKeywordAndArguments) {
    ExpectSplits({
        {"%%Title: My Letter\r\n", {"Title:", "My", "Letter"}, "My Letter"},
        {"%%Title: \"My Letter\"\r\n", {"Title:", "My Letter"}, "\"My Letter\""},
        {"%%Pages: (atend)\n", {"Pages:", "(atend)"}, "(atend)"},
        {"%!PS-Adobe-2.0 EPSF-1.2\r\n", {"PS-Adobe-2.0", "EPSF-1.2"}, "EPSF-1.2"},
        {"%LINOJobNumber: 4711\r\n", {"LINOJobNumber:", "4711"}, "4711"},
        {"%ALDImageID: 3\n", {"ALDImageID:", "3"}, "3"},
        {"%%+ Helvetica Courier\n", {"+", "Helvetica", "Courier"}, "Helvetica Courier"},
        {"%%+Helvetica\n", {"+", "Helvetica"}, "Helvetica"},
        {"%%Title:Letter\n", {"Title:", "Letter"}, "Letter"},
        {"%%EndComments\r\n", {"EndComments"}, ""},
        {"%%EndComments   \r\n", {"EndComments"}, ""},
        {"%%Title: \"\" x\n", {"Title:", "", "x"}, "\"\" x"},
        {"%%Title: (a (b) c)d\n", {"Title:", "(a (b)", "c)d"}, "(a (b) c)d"},
        {"%%Title: (a b)c\n", {"Title:", "(a b)", "c"}, "(a b)c"},
        {"%%Title: x\"y z\"\n", {"Title:", "x\"y", "z\""}, "x\"y z\""},
        {"%%For:\t a \t b\x0b"
         "c\r\n",
         {"For:", "a", "b", "c"},
         "a \t b\x0b"
         "c"},
        {"%%Title: one  two\n\r", {"Title:", "one", "two"}, "one  two"},
        {"%%K\xe9y\xa0: \xff\xfe\n", {"K\xe9y\xa0:", "\xff\xfe"}, "\xff\xfe"},
        {"%%a:b:c\n", {"a:", "b:c"}, "b:c"},
        {"%%?BeginQuery: q1\n", {"?BeginQuery:", "q1"}, "q1"},
    });
}

// A token ending with the line's last byte is returned: the last line of a file without an
// ending, or the part of a long line that fills the line buffer, keeps its tokens.
TEST(Tokenizer, TokenAtTheVeryEndOfTheLineIsReturned) {
    ExpectSplits({
        {"%%EOF", {"EOF"}, ""},
        {"%%Title:", {"Title:"}, ""},
        {"%%Title: My Letter", {"Title:", "My", "Letter"}, "My Letter"},
        {"%%Pages: (atend)", {"Pages:", "(atend)"}, "(atend)"},
        {"%%Title: \"My Letter\"", {"Title:", "My Letter"}, "\"My Letter\""},
        {"%%Title: \"", {"Title:", ""}, "\""},
        // Not closed on its line: the argument ends before the line ending.
        {"%%Title: \"My Letter\r\n", {"Title:", "My Letter"}, "\"My Letter"},
        {"%%Pages: (atend\r\n", {"Pages:", "(atend"}, "(atend"},
        {"%%Pages: (atend", {"Pages:", "(atend"}, "(atend"},
    });
}

TEST(Tokenizer, NeverReadsBeyondTheGivenLength) {
    const std::string line = "%%Title: Letter\n";
    TokenBuffer buffer;
    EXPECT_EQ(TokenizeComment(&buffer, line.data(), 1), nullptr); // "%" only
    EXPECT_EQ(TokenizeComment(&buffer, line.data(), 2), nullptr); // "%%" only
    ASSERT_NE(TokenizeComment(&buffer, line.data(), 12), nullptr);
    EXPECT_STREQ(GetToken(&buffer, 1), "Let");
    EXPECT_EQ(TokenizeComment(&buffer, line.data(), 0), nullptr);
    EXPECT_EQ(TokenizeComment(&buffer, line.data(), -3), nullptr);
    EXPECT_EQ(buffer.count, 0);
}

std::string Words(int count) {
    std::string line = "%%DocumentFonts:";
    for (int i = 1; i <= count; ++i)
        line += " f" + std::to_string(i);
    return line;
}

TEST(Tokenizer, KeepsAtMostFourteenArguments) {
    for (const std::string ending : {"\r\n", ""}) {
        for (int words : {13, 14, 15, 20}) {
            const Split split = Tokenize(Words(words) + ending);
            const size_t kept = std::min(words, 14);
            ASSERT_EQ(split.tokens.size(), kept + 1) << words << " words";
            EXPECT_EQ(split.tokens.back(), "f" + std::to_string(kept));
            EXPECT_EQ(split.rest, Words(words).substr(17));
        }
    }
}

// The first tokens alone are those of the whole line, with its count cut and the same rest of
// the line, or none where it is left empty; fewer than two asks for two, more than fifteen for
// fifteen.
TEST(Tokenizer, HeadKeepsTheFirstTokensOfTheWholeLine) {
    const std::string line = "%%BeginPreview: 32 8 (one two) \"q\"\r\n";
    const Split whole = Tokenize(line);
    ASSERT_EQ(whole.tokens.size(), 5u);
    for (int16_t asked : {-1, 0, 1, 2, 3, 5, 6, 15, 40}) {
        TokenBuffer buffer;
        std::memset(&buffer, 0x5a, sizeof buffer);
        const char* keyword =
            TokenizeCommentHead(&buffer, line.data(), static_cast<int16_t>(line.size()), asked);
        ASSERT_EQ(keyword, GetToken(&buffer, 0));
        const size_t kept = std::min<size_t>(std::max<int16_t>(asked, 2), whole.tokens.size());
        ASSERT_EQ(static_cast<size_t>(buffer.count), kept) << asked;
        for (int16_t i = 0; i < buffer.count; ++i)
            EXPECT_EQ(GetToken(&buffer, i), whole.tokens[static_cast<size_t>(i)]) << asked;
        EXPECT_EQ(GetToken(&buffer, buffer.count), nullptr) << asked;
        EXPECT_EQ(GetRestOfLine(&buffer), whole.rest) << asked;
        // Without the rest of the line: the same tokens, an empty rest.
        TokenizeCommentHead(&buffer, line.data(), static_cast<int16_t>(line.size()), asked,
                            RestOfLine::LeftEmpty);
        ASSERT_EQ(static_cast<size_t>(buffer.count), kept) << asked;
        for (int16_t i = 0; i < buffer.count; ++i)
            EXPECT_EQ(GetToken(&buffer, i), whole.tokens[static_cast<size_t>(i)]) << asked;
        EXPECT_STREQ(GetRestOfLine(&buffer), "") << asked;
    }
}

// The 256 characters of token storage hold the tokens and their NULs; the argument whose
// characters would reach the 256th is dropped.
TEST(Tokenizer, DropsTheArgumentThatOverflowsTheTokenStorage) {
    // "Note:" and its NUL take 6; "a"+NUL 2 more: a long argument of 247 fits with its NUL.
    const std::string fits = "%%Note: a " + std::string(247, 'x') + "\n";
    ASSERT_EQ(fits.size(), 258u); // longer than a line buffer on purpose: only the limit cuts
    Split split = Tokenize(fits);
    ASSERT_EQ(split.tokens.size(), 3u);
    EXPECT_EQ(split.tokens[2].size(), 247u);

    const std::string over = "%%Note: a " + std::string(248, 'x') + " b\n";
    split = Tokenize(over);
    EXPECT_EQ(split.tokens, (Tokens{"Note:", "a"}));
    EXPECT_EQ(split.rest, over.substr(8, over.size() - 9));

    const std::string keyword = "%%" + std::string(256, 'K') + "\n";
    EXPECT_FALSE(Tokenize(keyword).comment);
    const std::string longest = "%%" + std::string(255, 'K');
    EXPECT_TRUE(Tokenize(longest).comment);
}

TEST(Tokenizer, RestOfLineIsCutToItsBuffer) {
    std::string line = "%%Title: ";
    line += std::string(300, 'r');
    TokenBuffer buffer;
    ASSERT_NE(TokenizeComment(&buffer, line.data(), static_cast<int16_t>(line.size())), nullptr);
    EXPECT_EQ(std::string(GetRestOfLine(&buffer)), std::string(255, 'r'));
}

TEST(Tokenizer, TheSharedBufferIsOverwrittenByEveryCall) {
    const std::string first = "%%Title: A B C\n";
    const std::string second = "showpage\n";
    TokenizeComment(&tokenBuffer, first.data(), static_cast<int16_t>(first.size()));
    EXPECT_EQ(tokenBuffer.count, 4);
    EXPECT_EQ(TokenizeComment(&tokenBuffer, second.data(), static_cast<int16_t>(second.size())),
              nullptr);
    EXPECT_EQ(tokenBuffer.count, 0);
    EXPECT_EQ(GetToken(&tokenBuffer, 0), nullptr);
    EXPECT_STREQ(GetRestOfLine(&tokenBuffer), "");
}

} // namespace
