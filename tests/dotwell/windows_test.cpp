// The built dotwell on what only Windows has: names beyond ASCII, which come to it as UTF-16,
// and paths past the 260 characters of the old limit.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "dotwell/dotwell.h"
#include "support/long_path.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string input = "%!PS-Adobe-3.0\n\x04\nshowpage\n";

TEST(DotwellOnWindows, NamesBeyondAscii) {
    TempFolder dir{"dotwell"};
    const std::string sub = "\xc3\x9c"
                            "bersicht"; // Übersicht
    const std::string name = "Gr\xc3\xb6\xc3\x9f"
                             "e.ps"; // Größe.ps
    const fs::path folder = dir.path / fs::path(std::u8string(sub.begin(), sub.end()));
    const fs::path file = folder / fs::path(std::u8string(name.begin(), name.end()));
    fs::create_directory(folder);
    WriteWholeFile(file, input);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", sub + "\\" + name, "-s"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(file), dotwell_test::head_bytes + dotwell::rewrite_bytes(input, true));
    EXPECT_EQ(dotwell_test::list_dir(folder).size(), 1u);
}

TEST(DotwellOnWindows, PathsBeyondTheOldLimit) {
    TempFolder dir{"dotwell"};
    fs::path deep = dir.path;
    while (deep.string().size() <= 400)
        deep /= std::string(100, 'd') + std::to_string(deep.string().size());
    CreateFolders(deep);
    WriteLongFile(deep / "a.ps", input);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", (deep / "a.ps").string(), "-t"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string rewritten = ReadWholeFile(LongPath(deep / "a.ps"));
    EXPECT_TRUE(rewritten.starts_with(dotwell_test::head_bytes)) << rewritten;
    EXPECT_TRUE(rewritten.ends_with(dotwell::rewrite_bytes(input, false))) << rewritten;
    EXPECT_FALSE(fs::exists(LongPath(deep / "$DOTWELL.$$$")));
    std::error_code ignored;
    fs::remove_all(LongPath(dir.path), ignored);
}

} // namespace
