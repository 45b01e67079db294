// The option parser over tables of argument vectors: what each call returns, where optind ends,
// and the exact bytes of its messages on fd 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "dotwell/dotwell.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

// Feeds argument vectors to dotwell::getopt and checks what comes back. The parser keeps its place
// in globals between calls, so a parse here begins with reset_getopt and reads optarg, optopt and
// optind after the call they belong to. parse_all folds one parse into a trace for the table;
// later tests call getopt themselves for what a trace does not show. In the letter string a colon
// marks the letter before it as taking an argument.
constexpr const char* program_letters = "f:F:tTl:L:sS?Hh";

// Runs FN with fd 2 going to a file; returns what was written there.
template <class Fn>
std::string capture_error_output(Fn fn) {
    TempFolder dir{"dotwell"};
    std::string path = dir.PathOf("err");
    // Text still buffered in stderr must go to the old target, not into the captured file.
    std::fflush(stderr);
    int saved = dup(2);
    FILE* f = std::fopen(path.c_str(), "w");
    // Swapping the descriptor itself catches stdio output and direct writes to fd 2 alike; saved
    // keeps the old target open meanwhile.
    dup2(fileno(f), 2);
    fn();
    dup2(saved, 2);
    close(saved);
    std::fclose(f);
    return ReadWholeFile(path);
}

// Every result of one parse, as "s", "f=NAME" or "?(z)", then "end@optind".
std::string parse_all(std::vector<std::string> words, std::string& messages) {
    // The pointers lead into the strings of words, so words must not change while argv is in use.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    dotwell::reset_getopt();
    std::string trace;
    messages = capture_error_output([&] {
        // The cap ends a parse that does not reach -1; its trace then lacks "end@" and the
        // comparison fails.
        for (int calls = 0; calls < 20; ++calls) {
            int16_t c =
                dotwell::getopt(static_cast<int16_t>(words.size()), argv.data(), program_letters);
            if (c == -1) {
                trace += "end@" + std::to_string(dotwell::optind);
                // Leaves the lambda, not parse_all, so fd 2 is put back before the trace is
                // returned.
                return;
            }
            // '?' is both the error result and a listed letter, so optopt tells them apart: "-?"
            // gives "?(?)" without a message, "-z" gives "?(z)" with one.
            if (c == '?') {
                trace += "?(" + std::string(1, static_cast<char>(dotwell::optopt)) + ") ";
            } else {
                trace += std::string(1, static_cast<char>(c));
                // A letter without an argument must come with a null optarg: in "-sf NAME -t" a
                // leftover value would show as "t=NAME".
                if (dotwell::optarg != nullptr) trace += "=" + std::string(dotwell::optarg);
                trace += " ";
            }
        }
    });
    return trace;
}

struct ParseCase {
    std::vector<std::string> words; // after word 0
    std::string trace;
    std::string messages;
};

// Named by its words: without this, GoogleTest prints the record's raw bytes, padding included.
void PrintTo(const ParseCase& c, std::ostream* os) {
    for (const std::string& word : c.words)
        *os << word << ' ';
}

class OptionParserTable : public testing::TestWithParam<ParseCase> {};

TEST_P(OptionParserTable, ReturnsLettersArgumentsAndMessages) {
    const ParseCase& c = GetParam();
    std::vector<std::string> words = {"C:\\TOOLS\\DOTWELL.EXE"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::string messages;
    EXPECT_EQ(parse_all(words, messages), c.trace);
    EXPECT_EQ(messages, c.messages);
}

const std::string illegal = "C:\\TOOLS\\DOTWELL.EXE: illegal option -- ";
const std::string missing = "C:\\TOOLS\\DOTWELL.EXE: option requires an argument -- ";

// The number after "end@" counts word 0. A lone "-" or a plain word stops the parse and is not
// consumed (end@1), while "--" is consumed (end@2). An argument is taken even if it looks like an
// option: "-f -l" gives "f=-l".
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionParserTable,
    testing::Values(
        ParseCase{{}, "end@1", ""}, ParseCase{{"-st"}, "s t end@2", ""},
        ParseCase{{"-l133"}, "l=133 end@2", ""},
        ParseCase{{"-sf", "NAME", "-t"}, "s f=NAME t end@4", ""},
        ParseCase{{"-f", "-l"}, "f=-l end@3", ""},
        ParseCase{{"-F", "a.ps", "-L", "85"}, "F=a.ps L=85 end@5", ""},
        ParseCase{{"-?"}, "?(?) end@2", ""}, ParseCase{{"-z"}, "?(z) end@2", illegal + "z\n"},
        ParseCase{{"-sz", "-t"}, "s ?(z) t end@3", illegal + "z\n"},
        ParseCase{{"-zs"}, "?(z) s end@2", illegal + "z\n"},
        ParseCase{{"-:"}, "?(:) end@2", illegal + ":\n"},
        ParseCase{{"-f"}, "?(f) end@2", missing + "f\n"},
        ParseCase{{"-s", "-l"}, "s ?(l) end@3", missing + "l\n"}, ParseCase{{"-"}, "end@1", ""},
        ParseCase{{"-", "-s"}, "end@1", ""}, ParseCase{{"word", "-s"}, "end@1", ""},
        ParseCase{{"-s", "word", "-t"}, "s end@2", ""}, ParseCase{{"--", "-s"}, "end@2", ""},
        ParseCase{{"-s", "--", "-t"}, "s end@3", ""}));

TEST(OptionParser, ErrorsLeaveOptargAsItWas) {
    std::vector<std::string> words = {"dotwell", "-fA", "-z", "-l"};
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    dotwell::reset_getopt();
    capture_error_output([&] {
        EXPECT_EQ(dotwell::getopt(4, argv.data(), program_letters), 'f');
        EXPECT_STREQ(dotwell::optarg, "A");
        EXPECT_EQ(dotwell::getopt(4, argv.data(), program_letters), '?');
        EXPECT_STREQ(dotwell::optarg, "A");
        // "-l" is the last word, so its argument is missing; optind still moves past it, to 4.
        EXPECT_EQ(dotwell::getopt(4, argv.data(), program_letters), '?');
        EXPECT_EQ(dotwell::optopt, 'l');
        EXPECT_STREQ(dotwell::optarg, "A");
        EXPECT_EQ(dotwell::optind, 4);
    });
}

TEST(OptionParser, SignExtendsTheLetterAndKeepsQuietWithoutOpterr) {
    std::vector<std::string> words = {"dotwell", "-\xe9"};
    std::vector<char*> argv = {words[0].data(), words[1].data(), nullptr};
    dotwell::reset_getopt();
    dotwell::opterr = 0;
    std::string messages = capture_error_output([&] {
        EXPECT_EQ(dotwell::getopt(2, argv.data(), program_letters), '?');
        // 0xe9 is 233, and as a signed 8-bit value 233 - 256 = -23.
        EXPECT_EQ(dotwell::optopt, -23);
    });
    EXPECT_EQ(messages, "");
    // Later tests expect messages, so the opterr of 0 must not outlive this one.
    dotwell::reset_getopt();
}

// "sss?t" as "s*3 ?*1 t*1".
std::string runs(const std::string& letters) {
    std::string out;
    for (size_t at = 0; at < letters.size();) {
        size_t next = letters.find_first_not_of(letters[at], at);
        // The last run has no different letter after it, so it ends at the string's end: in
        // "sss?t" the t at 4 gets next = 5.
        if (next == std::string::npos) next = letters.size();
        out += (out.empty() ? "" : " ") + std::string(1, letters[at]) + "*" +
               std::to_string(next - at);
        at = next;
    }
    return out;
}

// Words longer than a 16-bit position can count: every letter is looked at, the last one too.
TEST(OptionParser, WordsOfAnyLengthAreReadToTheirLastLetter) {
    std::vector<std::string> words = {"dotwell", "-" + std::string(40000, 's') + "x",
                                      "-" + std::string(39999, 't') + "l", "133"};
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    dotwell::reset_getopt();
    std::string letters;
    std::string messages = capture_error_output([&] {
        // The two long words hold 40001 + 40000 = 80001 letters, so the cap leaves room for the
        // closing -1.
        for (int calls = 0; calls < 100000; ++calls) {
            int16_t c = dotwell::getopt(4, argv.data(), program_letters);
            if (c == -1) break;
            letters.push_back(static_cast<char>(c));
        }
    });
    EXPECT_EQ(runs(letters), "s*40000 ?*1 t*39999 l*1");
    EXPECT_STREQ(dotwell::optarg, "133");
    EXPECT_EQ(messages, "dotwell: illegal option -- x\n");
    EXPECT_EQ(dotwell::optind, 4);
}

TEST(OptionParser, WarningLine) {
    EXPECT_EQ(capture_error_output([] { dotwell::warning("line screen out of range"); }),
              "***** Warning: line screen out of range\n");
}

} // namespace
