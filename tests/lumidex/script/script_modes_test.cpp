// The scripting modes in process: comment values and numbers decoded, text made valid UTF-8,
// the JSON and CSV writers on hostile bytes, and on the in-memory DOS tree the command line,
// the exit status and the order of a recursive walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumidex/listing/terminal_text.h"
#include "lumidex/listing/utf8_text.h"
#include "lumidex/program.h"
#include "lumidex/script/fact_writers.h"
#include "lumidex/script/text_value.h"
#include "lumidex/walk/folder_tree.h"
#include "memory_file_system.h"
#include "support/captured_output.h"

namespace {

TEST(TextValue, PostScriptStringsAndPlainText) {
    const struct {
        std::string rest, value;
    } cases[] = {
        {"Plain title  with  blanks", "Plain title  with  blanks"},
        {"(In parentheses)", "In parentheses"},
        {"(Nested (balanced) parts)  ", "Nested (balanced) parts"},
        {"(Escapes \\(\\) \\\\ \\n\\t\\101\\0603 \\q)", "Escapes () \\ \n\tA03 q"},
        {"(\\377\\400)", std::string("\xFF\0", 2)}, // an octal value past a byte keeps its low byte
        {"(Never closed", "(Never closed"},
        {"(Closed) then more", "(Closed) then more"},
        {"(Unbalanced ( inside)", "(Unbalanced ( inside)"},
        {"()", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextValue(c.rest), c.value) << c.rest;
}

TEST(TextValue, NumbersAndIntegers) {
    const struct {
        std::string word;
        std::optional<std::string> number;
    } cases[] = {
        {"612", "612"},
        {"-4.5", "-4.5"},
        {".5", "0.5"},
        {"6.", "6"},
        {"+7", "7"},
        {"007", "7"},
        {"1e3", "1e3"},
        {"2.5E-2", "2.5e-2"},
        {"0", "0"},
        {"595.00", "595.00"},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"16#FF", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonNumber(c.word), c.number) << c.word;
    std::vector<std::string> box = {"left over"};
    EXPECT_TRUE(FourNumbers({"0", "0", "1.5", "+2"}, &box));
    EXPECT_EQ(box, (std::vector<std::string>{"0", "0", "1.5", "2"}));
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"0", "0", "1"}, {"0", "0", "1", "x"}}) {
        EXPECT_FALSE(FourNumbers(words, &box));
        EXPECT_TRUE(box.empty());
    }
    EXPECT_EQ(DecimalInteger("12"), 12);
    EXPECT_EQ(DecimalInteger("-3"), -3);
    EXPECT_EQ(DecimalInteger("(atend)"), std::nullopt);
    EXPECT_EQ(DecimalInteger("1234567890123456789"), std::nullopt); // past 18 digits
    EXPECT_EQ(DecimalInteger("-000000000000000007"), -7);
    for (const char* word : {"+5", " 5", "5 ", "-", "--5", ""})
        EXPECT_EQ(DecimalInteger(word), std::nullopt) << '"' << word << '"';
}

TEST(Utf8Text, ValidKeptOtherBytesAsWindows1252OrLatin1) {
    const struct {
        std::string bytes, utf8;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                                   // valid UTF-8 stays
        {"caf\xE9", "caf\xC3\xA9"},                                       // Latin-1 e acute
        {"\xC3", "\xC3\x83"},                                             // cut short
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                 // overlong
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                 // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"}, // past U+10FFFF
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                         // four bytes, valid
        {"\x93Quoted\x94 \x96 \x80", "\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 \xE2\x82\xAC"},
        {"\x81\x8D\x8F\x90\x9D",
         "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // not in the code page
        {"\x9F\xA0", "\xC5\xB8\xC2\xA0"}, // the last of the code page, the first of Latin-1 kept
    };
    for (const auto& c : cases) {
        std::string out;
        AppendAsUtf8(out, c.bytes);
        EXPECT_EQ(out, c.utf8);
    }
}

FileFacts Hostile() {
    FileFacts facts = FactsOfFailure("dir/a \"b\",\nc\xE9\x01.ps", "FileOpenFailure; Opening",
                                     "Permission denied");
    facts[FieldTitle] = {FactType::Text, 0, "tab\there \x7F\x1F end\r", {}, {}};
    facts[FieldNeededFonts] = {FactType::Texts, 0, "", {"One", "Two,\"x\""}, {}};
    facts[FieldBoundingBox] = {FactType::Numbers, 0, "", {"0", "-1.5", "2", "3"}, {}};
    facts[FieldPrintedSize] = {FactType::Integer, int64_t{1} << 40, "", {}, {}};
    return facts;
}

TEST(FactWriters, JsonEscapesEveryControlByteAndIsUtf8) {
    const std::string line = JsonLine(Hostile());
    EXPECT_TRUE(line.starts_with("{\"path\":\"dir/a \\\"b\\\",\\nc\xC3\xA9\\u0001.ps\","
                                 "\"path_bytes\":\"ZGlyL2EgImIiLApj6QEucHM=\","
                                 "\"name\":\"a \\\"b\\\",\\nc\xC3\xA9\\u0001.ps\",\"kind\":null,"))
        << line;
    EXPECT_NE(line.find("\"printed_size\":1099511627776,\"length\":null,"
                        "\"title\":\"tab\\there \\u007f\\u001f end\\r\","),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("\"bounding_box\":[0,-1.5,2,3]"), std::string::npos);
    EXPECT_NE(line.find("\"error\":\"FileOpenFailure; Opening\",\"reason\":\"Permission denied\","
                        "\"needed_fonts\":[\"One\",\"Two,\\\"x\\\"\"],\"supplied_fonts\":null,"),
              std::string::npos)
        << line;
    EXPECT_TRUE(line.ends_with("\"hires_bounding_box\":null,\"requested_fonts\":null,\"fonts_"
                               "incomplete\":null,\"preview\":null,\"document_kind\":null,"
                               "\"document_type\":null,\"rewritten\":null,\"wrapper\":null}\n"));
    EXPECT_EQ(line.find('\n'), line.size() - 1); // one line
}

// The 8-bit controls (raw, or as UTF-8 characters) and the line and paragraph separators are
// escaped, so no terminal acts on a record and no line reader splits one; a path that is not
// UTF-8 is followed by its exact bytes.
TEST(FactWriters, JsonEscapesEightBitControlsAndSeparatorsAndKeepsPathBytes) {
    FileFacts facts = FactsOfFailure("dir/caf\xE9\x9B.ps", "FileOpenFailure; Opening");
    facts[FieldTitle] = {FactType::Text,
                         0,
                         "\xC2\x80\xC2\x9F\xC2\xA0 \x9D\x9B \xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAA",
                         {},
                         {}};
    const std::string line = JsonLine(facts);
    EXPECT_TRUE(line.starts_with("{\"path\":\"dir/caf\xC3\xA9\xE2\x80\xBA.ps\","
                                 "\"path_bytes\":\"ZGlyL2NhZumbLnBz\","))
        << line;
    EXPECT_NE(
        line.find(
            "\"title\":\"\\u0080\\u009f\xC2\xA0 \\u009d\xE2\x80\xBA \\u2028\\u2029\xE2\x80\xAA\""),
        std::string::npos)
        << line;
    // A UTF-8 path is its own bytes: no path_bytes. Base64 pads to whole groups.
    EXPECT_EQ(JsonLine(FactsOfFailure("caf\xC3\xA9.ps", "x")).find("path_bytes"),
              std::string::npos);
    for (const auto& [path, encoded] : {std::pair{"\xFF", "/w=="}, std::pair{"\xFF\xFE", "//4="},
                                        std::pair{"\xFF\xFE\xFD", "//79"}}) {
        const std::string json = JsonLine(FactsOfFailure(path, "x"));
        EXPECT_NE(json.find(std::string("\"path_bytes\":\"") + encoded + "\""), std::string::npos)
            << json;
    }
}

// On a terminal every control shows as "?": C0, DEL, a stray byte 0x80-0x9F, a UTF-8 character
// U+0080-U+009F (one "?"); UTF-8 whose bytes include 0x80-0x9F, and other bytes, pass.
TEST(TerminalText, ControlsMaskedUtf8Kept) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain", "plain"},
        {"a\x1b[2J\x07\x7F\n", "a?[2J???"},
        {"\x9B"
         "2J \x9D"
         "0;t\x9C",
         "?2J ?0;t?"},
        {"\xC2\x9B\xC2\x80\xC2\xA0", "??\xC2\xA0"},
        {"caf\xC3\xA9 \xE2\x80\x99 \xE2\x82\xAC \xE9",
         "caf\xC3\xA9 \xE2\x80\x99 \xE2\x82\xAC \xE9"},
        {"\xE2\x80", "\xE2?"}, // a character cut short: its bytes are stray, 0x80 a control
    };
    for (const auto& c : cases) {
        std::string storage;
        EXPECT_EQ(Displayed(c.text.c_str(), true, storage), c.shown) << c.text;
        EXPECT_EQ(Displayed(c.text.c_str(), false, storage), c.text);
    }
    EXPECT_EQ(MaskedText("a\r\nb\x01\r\n", "\r\n"), "a\r\nb?\r\n");
}

TEST(FactWriters, CsvQuotesWhereNeededAndKeepsTheRowShape) {
    EXPECT_TRUE(CsvHeader().starts_with("path,name,kind,type,flags,version,printed_size,"));
    EXPECT_TRUE(CsvHeader().ends_with(",language_level,hires_bounding_box,requested_fonts,"
                                      "fonts_incomplete,preview,document_kind,document_type,"
                                      "rewritten,wrapper\r\n"));
    const std::string row = CsvRow(Hostile());
    EXPECT_EQ(row,
              "\"dir/a \"\"b\"\",\nc\xC3\xA9\\u0001.ps\",\"a \"\"b\"\",\nc\xC3\xA9\\u0001.ps\""
              ",,,,,1099511627776,,\"tab\there \\u007f\\u001f end\r\",,,,,0 -1.5 2 3,,,,"
              "FileOpenFailure; Opening,Permission denied,\"One Two,\"\"x\"\"\",,,,,,,,,,\r\n");
}

// The in-memory tree: folders, a hidden folder, files the walk finds (none of which can be
// scanned, since they live only in memory).
MemoryDirectory Tree() {
    MemoryDirectory tree;
    tree.entries = {
        {"C:\\PS", DOS_DIRECTORY},
        {"C:\\PS\\B", DOS_DIRECTORY},
        {"C:\\PS\\A", DOS_DIRECTORY},
        {"C:\\PS\\A\\DEEP", DOS_DIRECTORY},
        {"C:\\PS\\HID", DOS_DIRECTORY | DOS_HIDDEN},
        {"C:\\PS\\HID\\X.EPS", 0},
        {"C:\\PS\\A B", DOS_DIRECTORY},
        {"C:\\EMPTY", DOS_DIRECTORY},
        {"C:\\PS\\A\\X.EPS", 0},
        {"C:\\PS\\B\\Y.EPS", 0},
    };
    tree.current = "C:\\PS";
    return tree;
}

void Record(const std::string& operand, void* visited) {
    static_cast<std::vector<std::string>*>(visited)->push_back(operand);
}

TEST(FolderTree, DepthFirstInByteOrderWithoutHiddenFolders) {
    MemoryDirectory tree = Tree();
    const FileSystem fs = MemoryFileSystem(&tree);
    std::vector<std::string> visited;
    VisitFolderTree("C:\\PS", true, fs, Record, &visited);
    EXPECT_EQ(visited, (std::vector<std::string>{"C:\\PS", "C:\\PS\\A", "C:\\PS\\A\\DEEP",
                                                 "C:\\PS\\A B", "C:\\PS\\B"}));
    visited.clear();
    VisitFolderTree("C:\\PS\\*.EPS", true, fs, Record, &visited);
    EXPECT_EQ(visited, (std::vector<std::string>{"C:\\PS\\*.EPS", "C:\\PS\\A\\*.EPS",
                                                 "C:\\PS\\A\\DEEP\\*.EPS", "C:\\PS\\A B\\*.EPS",
                                                 "C:\\PS\\B\\*.EPS"}));
    visited.clear();
    VisitFolderTree("C:\\PS", false, fs, Record, &visited);
    EXPECT_EQ(visited, std::vector<std::string>{"C:\\PS"});
}

TreeRun RunOnTree(const std::vector<std::string>& args) {
    return RunLumidexOnTree(Tree(), args);
}

TEST(ScriptModes, UsageErrorsMatchesAndStatus) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--json", "--csv"},
                                                 {"--csv", "--bogus", "x"},
                                                 {"--json", "-x"}}) {
        const TreeRun run = RunOnTree(args);
        EXPECT_EQ(run.status, 2) << args[1];
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("lumidex: ")) << run.err;
        EXPECT_NE(run.err.find("usage: lumidex --json"), std::string::npos);
    }
    // An empty folder matches; a name that matches nothing does not, and says so.
    const TreeRun empty = RunOnTree({"--json", "C:\\EMPTY", "C:\\EMPTY\\"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "");
    const TreeRun none = RunOnTree({"--csv", "NOSUCH.PS", "C:\\EMPTY", "*.XYZ"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, CsvHeader());
    EXPECT_EQ(none.err, "lumidex: NOSUCH.PS: no such file or folder\n"
                        "lumidex: *.XYZ: no such file or folder\n");
    // Options after the first operand are operands; "--" ends the options.
    const TreeRun late = RunOnTree({"--json", "--", "--csv", "C:\\EMPTY", "--recursive"});
    EXPECT_EQ(late.searches, (std::vector<std::string>{"--csv", "C:\\EMPTY\\*.*", "--recursive"}));
    EXPECT_EQ(late.status, 1);
}

// A file found that cannot be scanned is a record with its error; the walk goes on, status 1.
TEST(ScriptModes, UnscannableFilesAreRecordsAndTheWalkGoesOn) {
    const TreeRun run = RunOnTree({"--json", "--recursive", "C:\\PS\\*.EPS", "C:\\EMPTY\\*.EPS"});
    EXPECT_EQ(run.status, 1);
    const std::string error = "\"error\":\"FileOpenFailure; Opening New Job\"";
    const std::size_t first =
        run.out.find("{\"path\":\"C:\\\\PS\\\\A\\\\X.EPS\",\"name\":\"X.EPS\"");
    const std::size_t second = run.out.find("{\"path\":\"C:\\\\PS\\\\B\\\\Y.EPS\"");
    EXPECT_EQ(first, 0u) << run.out;
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(run.out.find(error), std::string::npos);
    EXPECT_NE(run.out.find(error, second), std::string::npos);
    // The hidden folder's file is never found; the empty folder holds no match.
    EXPECT_EQ(run.err, "lumidex: C:\\EMPTY\\*.EPS: no such file or folder\n");
    EXPECT_EQ(run.searches, (std::vector<std::string>{
                                "C:\\PS\\*.EPS", "C:\\PS\\A\\*.EPS", "C:\\PS\\A\\DEEP\\*.EPS",
                                "C:\\PS\\A B\\*.EPS", "C:\\PS\\B\\*.EPS", "C:\\EMPTY\\*.EPS"}));
}

// A folder of the walk that cannot be read is said once, the folders around it still recorded.
TEST(ScriptModes, UnreadFolderIsSaidAndTheWalkGoesOn) {
    MemoryDirectory tree = Tree();
    tree.unreadable = {"C:\\PS\\A"};
    for (const char* mode : {"--json", "--csv"}) {
        const TreeRun run = RunLumidexOnTree(tree, {mode, "--recursive", "C:\\PS"});
        EXPECT_EQ(run.status, 1) << mode;
        EXPECT_EQ(run.err, "lumidex: Cannot read the directory C:\\PS\\A\\: Permission denied\n")
            << mode;
        EXPECT_EQ(run.out.find("X.EPS"), std::string::npos) << mode;
        EXPECT_NE(run.out.find("Y.EPS"), std::string::npos) << mode;
    }
}

} // namespace
