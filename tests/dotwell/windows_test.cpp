// The built dotwell on what only Windows has: names beyond ASCII, which come to it as UTF-16,
// paths past the 260 characters of the old limit, and names that Windows would rewrite.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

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

// The 8.3 alias the system gives a long name; empty where the volume makes none.
std::string ShortAlias(const fs::path& file) {
    wchar_t alias[MAX_PATH];
    const DWORD length = GetShortPathNameW(file.c_str(), alias, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return fs::path(alias).filename().string();
}

// The file rewritten keeps the name it has on disk, whatever name -f found it by: its long name
// for its 8.3 alias, its own letter case for a name in another case; and a name with a trailing
// dot or blank is that file, not the one without.
TEST(DotwellOnWindows, RewritesTheNameOnDisk) {
    struct Case {
        std::string on_disk;
        std::string option; // "~" for the file's 8.3 alias
        std::string beside; // another file, which stays as it is
    };
    const std::vector<Case> cases = {
        {"Brochure Final Version.ps", "~", "brochure.ps"},
        {"Brochure.PS", "brochure.ps", "Brochure Final Version.ps"},
        {"a.ps.", "a.ps.", "a.ps"},
        {"b.ps ", "b.ps ", "b.ps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on_disk);
        TempFolder dir{"dotwell"};
        WriteLongFile(dir.path / c.on_disk, input);
        WriteLongFile(dir.path / c.beside, "beside\n");
        const std::string option = c.option == "~" ? ShortAlias(dir.path / c.on_disk) : c.option;
        if (option.empty()) continue; // no 8.3 aliases on this volume
        auto r = dotwell_test::run_dotwell(dir.path, {"-f", option, "-s"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadWholeFile(LongPath(dir.path / c.on_disk)),
                  dotwell_test::head_bytes + dotwell::rewrite_bytes(input, true));
        std::vector<std::string> names = {c.on_disk, c.beside};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dotwell_test::list_dir(dir.path), names);
        EXPECT_EQ(ReadWholeFile(LongPath(dir.path / c.beside)), "beside\n");
        std::error_code ignored;
        fs::remove_all(LongPath(dir.path), ignored);
    }
}

} // namespace
