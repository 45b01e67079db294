// The walker on the in-memory DOS tree (the table of given paths, patterns and prefixes) and
// on a real temporary folder with "/" paths; path splitting and wildcard matching with it.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "lumidex/walk/posix_entry_kind.h"
#endif

#include "lumidex/walk/paths.h"
#include "lumidex/walk/search_record.h"
#include "lumidex/walk/walker.h"
#include "memory_file_system.h"
#include "support/temp_folder.h"

namespace {

// Drives the directory walk from both ends: each given path is walked with a callback that stores
// what it receives, and the stored list is compared with the expected one. The context pointer
// passed beside the callback carries this record through the walk, so every walk starts with a
// fresh one. The in-memory tree covers drives, attributes and spellings alike on every host, while
// a temporary folder checks the same rules against the real file system, with one fixture for
// POSIX and one for Windows. Splitting, sorting and wildcard matching are also called directly, so
// a wrong walk can be traced to its step.
struct Collected {
    std::vector<std::string> paths;
    std::size_t stop_at = 0; // return -1 from this call (1-based); 0 never
};

// The path is stored before the comparison, so the path that stops the walk is itself in the list.
// The size is at least 1 by then, which is why a stop_at of 0 matches no call.
int16_t Collect(const std::string& path, void* context) {
    auto* collected = static_cast<Collected*>(context);
    collected->paths.push_back(path);
    return collected->paths.size() == collected->stop_at ? -1 : 0;
}

// The order of the entries matters: the expected lists repeat it, with LETTER.PS before CHART.EPS,
// so moving an entry changes the results. Paths without a drive are expected to lead to the root
// of C:, so "PS" reaches C:\PS and "*.PS" gives TOP.PS but not the file on A:.
MemoryDirectory DosTree() {
    MemoryDirectory tree;
    tree.entries = {
        {"C:\\PS", DOS_DIRECTORY},
        {"C:\\PS\\LETTER.PS", 0},
        {"C:\\PS\\CHART.EPS", 0},
        {"C:\\PS\\HIDDEN.PS", DOS_HIDDEN},
        {"C:\\PS\\SYSTEM.PS", DOS_SYSTEM},
        {"C:\\PS\\LOCKED.PS", DOS_READ_ONLY},
        {"C:\\PS\\SUB", DOS_DIRECTORY},
        {"C:\\TOP.PS", 0},
        {"C:\\ONLYDIRS", DOS_DIRECTORY},
        {"C:\\ONLYDIRS\\INNER", DOS_DIRECTORY},
        {"C:\\ONLYDIRS\\SECRET.PS", DOS_HIDDEN},
        {"A:\\DISK.PS", 0},
        {"C:\\FIVE", DOS_DIRECTORY},
        {"C:\\FIVE\\1.PS", 0},
        {"C:\\FIVE\\2.PS", 0},
        {"C:\\FIVE\\3.PS", 0},
        {"C:\\FIVE\\4.PS", 0},
        {"C:\\FIVE\\5.PS", 0},
    };
    return tree;
}

// The prefix is what stands before each found name in the paths. It keeps the spelling of the
// given path: "C:*.PS" has the prefix "C:", so TOP.PS comes out as "C:TOP.PS", without a backslash
// that would name the root instead.
struct WalkRow {
    const char* given;
    const char* pattern;
    const char* prefix;
    std::vector<std::string> paths;
};

TEST(WalkDirectory, DosTableRowByRow) {
    const std::vector<WalkRow> rows = {
        {"C:\\PS",
         "C:\\PS\\*.*",
         "C:\\PS\\",
         {"C:\\PS\\LETTER.PS", "C:\\PS\\CHART.EPS", "C:\\PS\\LOCKED.PS"}},
        {"C:\\PS\\",
         "C:\\PS\\*.*",
         "C:\\PS\\",
         {"C:\\PS\\LETTER.PS", "C:\\PS\\CHART.EPS", "C:\\PS\\LOCKED.PS"}},
        {"A:", "A:\\*.*", "A:\\", {"A:\\DISK.PS"}},
        {"C:\\", "C:\\*.*", "C:\\", {"C:\\TOP.PS"}},
        {"\\", "\\*.*", "\\", {"\\TOP.PS"}},
        {"PS", "PS\\*.*", "PS\\", {"PS\\LETTER.PS", "PS\\CHART.EPS", "PS\\LOCKED.PS"}},
        {"*.PS", "*.PS", "", {"TOP.PS"}},
        {"C:*.PS", "C:*.PS", "C:", {"C:TOP.PS"}},
        {"C:\\PS\\*.EPS", "C:\\PS\\*.EPS", "C:\\PS\\", {"C:\\PS\\CHART.EPS"}},
        {"NOFILE", "NOFILE", "", {}},
        // A wildcard in a directory component is no wildcard of the name: nothing is found.
        {"C:\\P*\\LETTER.PS", "C:\\P*\\LETTER.PS", "C:\\P*\\", {}},
        // A named existing file gives one callback with that path.
        {"C:\\PS\\LETTER.PS", "C:\\PS\\LETTER.PS", "C:\\PS\\", {"C:\\PS\\LETTER.PS"}},
        // Only subdirectories and hidden files: no callback.
        {"C:\\ONLYDIRS", "C:\\ONLYDIRS\\*.*", "C:\\ONLYDIRS\\", {}},
    };
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.given);
        // A new tree for each row keeps the recorded searches of one row from answering for the
        // next.
        MemoryDirectory tree = DosTree();
        FileSystem fs = MemoryFileSystem(&tree);
        SearchPlan plan = PlanSearch(row.given, fs);
        EXPECT_EQ(plan.pattern, row.pattern);
        EXPECT_EQ(plan.prefix, row.prefix);

        Collected collected;
        // The result is 0 in the rows without matches too: finding nothing is not reported as a
        // failure.
        EXPECT_EQ(WalkDirectory(row.given, Collect, &collected, fs), 0);
        EXPECT_EQ(collected.paths, row.paths);
        // Ties the plan to the walk: the plan above was made by a separate call, and the last
        // pattern the walk handed to the file system must be the same. The rows that find nothing
        // are held to this as well.
        EXPECT_EQ(tree.searches.back(), row.pattern);
    }
}

// The folder holds five files and the second call returns -1, so 3.PS to 5.PS must not reach the
// callback, and the walk must hand back the callback's own value.
TEST(WalkDirectory, NonZeroCallbackResultEndsTheWalk) {
    MemoryDirectory tree = DosTree();
    FileSystem fs = MemoryFileSystem(&tree);
    Collected collected;
    collected.stop_at = 2;
    EXPECT_EQ(WalkDirectory("C:\\FIVE", Collect, &collected, fs), -1);
    EXPECT_EQ(collected.paths, (std::vector<std::string>{"C:\\FIVE\\1.PS", "C:\\FIVE\\2.PS"}));
}

// Joined in order, the four parts give the path back, except that leading blanks are dropped, as
// in "  *.PS".
struct SplitRow {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
    int16_t flags;
};

// The last dot starts the extension, so "x.tar.gz" splits into "x.tar" and ".gz", and ".hidden" is
// an extension with an empty name and no PATH_FILENAME. A final ".." belongs to the directory, not
// the name. PATH_WILDCARDS speaks of the name: "c?" sets it, "\P*\" before a plain name does not.
TEST(SplitPath, PartsAndFlags) {
    const std::vector<SplitRow> rows = {
        {"C:\\PS\\LETTER.PS", "C:", "\\PS\\", "LETTER", ".PS",
         PATH_DRIVE | PATH_DIRECTORY | PATH_FILENAME | PATH_EXTENSION},
        {"  *.PS", "", "", "*", ".PS", PATH_WILDCARDS | PATH_FILENAME | PATH_EXTENSION},
        {"A:", "A:", "", "", "", PATH_DRIVE},
        {"..", "", "..", "", "", PATH_DIRECTORY},
        {"C:..", "C:", "..", "", "", PATH_DRIVE | PATH_DIRECTORY},
        {"ps/..", "", "ps/..", "", "", PATH_DIRECTORY},
        {"C:\\P*\\A.PS", "C:", "\\P*\\", "A", ".PS",
         PATH_DRIVE | PATH_DIRECTORY | PATH_FILENAME | PATH_EXTENSION},
        {"dir/x.tar.gz", "", "dir/", "x.tar", ".gz",
         PATH_DIRECTORY | PATH_FILENAME | PATH_EXTENSION},
        {"/tmp/.hidden", "", "/tmp/", "", ".hidden", PATH_DIRECTORY | PATH_EXTENSION},
        {"a\\b/c?", "", "a\\b/", "c?", "", PATH_DIRECTORY | PATH_FILENAME | PATH_WILDCARDS},
        // Long names and directories are kept whole: there are no 8.3 limits.
        {"/very/long/directory/name/here/averylongfilename.extension", "",
         "/very/long/directory/name/here/", "averylongfilename", ".extension",
         PATH_DIRECTORY | PATH_FILENAME | PATH_EXTENSION},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.path);
        PathParts parts = SplitPath(row.path);
        EXPECT_EQ(parts.drive, row.drive);
        EXPECT_EQ(parts.directory, row.directory);
        EXPECT_EQ(parts.name, row.name);
        EXPECT_EQ(parts.extension, row.extension);
        // The whole value is compared, so a flag too many fails just as a missing one does.
        EXPECT_EQ(parts.flags, row.flags);
    }
    // The separator is added where the directory lacks one.
    EXPECT_EQ(JoinPath("C:", "\\PS", '\\'), "C:\\PS\\");
    // An empty directory gets no separator: "C:\" would mean the root, while "C:" means the
    // drive's current folder.
    EXPECT_EQ(JoinPath("C:", "", '\\'), "C:");
    EXPECT_EQ(JoinPath("", "..", '/'), "../");
    // Either kind of slash at the end counts as a separator, so no "/" is added after the
    // backslash although "/" was asked for.
    EXPECT_EQ(JoinPath("", "a/b\\", '/'), "a/b\\");
}

// The matches come out in byte order whatever their lengths: names that share their first
// eight bytes, that end within them or right at them, and bytes above 0x7F.
TEST(SortSearchMatches, ByteOrderOfEveryName) {
    // "pageboo", "pagebook" and "pagebooks" have 7, 8 and 9 bytes, and "pagebook.ps" and
    // "pagebook.eps" first differ after the eighth. "b\x7f" and "b\x80" would change places if
    // bytes were compared as signed numbers. The list is deliberately out of order, so a sort that
    // does nothing fails.
    std::vector<std::string> names = {"page10.ps",   "page1.ps",
                                      "page100.ps",  "pagebook",
                                      "pageboo",     "pagebooks",
                                      "a",           "",
                                      "Z",           "\xc3\xa9t\xc3\xa9.ps",
                                      "\x7f",        "page2.ps",
                                      "pagebook.ps", "pagebook.eps",
                                      "b\x80",       "b\x7f"};
    SearchRecord record;
    for (const std::string& name : names)
        AddSearchMatch(&record, name);
    // Sorting belongs between the last added match and StartSearch, since the loop below reads the
    // matches in the order the record then holds.
    SortSearchMatches(&record);
    std::vector<std::string> found;
    // StartSearch puts the first match in record.found and FindNext each later one; both return
    // false when there is none left.
    for (bool more = StartSearch(&record); more; more = FindNext(&record))
        found.push_back(record.found);
    // strcmp compares bytes as unsigned values, which gives a reference order independent of the
    // record's sort. For example, "page1.ps" comes before "page10.ps" because "." (0x2E) is less
    // than "0" (0x30), and "Z" comes before "a".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(found, names);
}

// Letter case is ignored and the pattern must cover the whole name. "*.*" is a special case that
// also takes names without a dot, such as README; any other dot must be there, so "*.PS" refuses
// "PS". A "?" takes exactly one character here, while "*" may take none.
TEST(MatchesWildcard, DosRules) {
    EXPECT_TRUE(MatchesWildcard("*.*", "README"));
    EXPECT_TRUE(MatchesWildcard("*.*", "a.b.c"));
    EXPECT_TRUE(MatchesWildcard("*.ps", "LETTER.PS"));
    EXPECT_TRUE(MatchesWildcard("L?TTER.PS", "letter.ps"));
    EXPECT_TRUE(MatchesWildcard("*", ""));
    EXPECT_TRUE(MatchesWildcard("averylongname*.eps", "AVeryLongName-final.eps"));
    EXPECT_FALSE(MatchesWildcard("*.PS", "LETTER.EPS2"));
    EXPECT_FALSE(MatchesWildcard("?.PS", "AB.PS"));
    EXPECT_FALSE(MatchesWildcard("LETTER", "LETTER.PS"));
    EXPECT_FALSE(MatchesWildcard("*.PS", "PS"));
}

// The paths that a walk of the system's own file system hands to its callback.
std::vector<std::string> WalkSystem(const std::string& given) {
    Collected collected;
    // Every walk through this helper is also checked for a normal end. The check is not fatal, so
    // the paths are still returned for comparison.
    EXPECT_EQ(WalkDirectory(given, Collect, &collected, SystemFileSystem()), 0);
    return collected.paths;
}

#ifndef _WIN32
// A real folder: regular files in byte order; hidden names, directories, FIFOs and dangling
// links are not found; a link to a regular file is.
class PosixWalk : public ::testing::Test {
  protected:
    // The names that must stay out mostly match "*.ps" too, so it is their kind or their leading
    // dot that excludes them, not the pattern.
    void SetUp() override {
        // The folder "sub" has to exist before inner.ps is written into it.
        std::filesystem::create_directories(root / "sub");
        for (const char* name : {"b.ps", "A.PS", "a.eps", ".hidden.ps", "sub/inner.ps"})
            folder.Write(name, "%!\n");
        ASSERT_EQ(mkfifo((root / "pipe.ps").c_str(), 0600), 0);
        std::filesystem::create_symlink(root / "b.ps", root / "link.ps");
        // No gone.ps is ever created, so this link leads nowhere.
        std::filesystem::create_symlink(root / "gone.ps", root / "dangling.ps");
        // A file that is read-only must still be found.
        chmod((root / "a.eps").c_str(), 0444);
    }
    std::vector<std::string> Walk(const std::string& given) { return WalkSystem(given); }

    // The folder must stay declared before root, because members are initialised in this order and
    // root copies its path.
    TempFolder folder{"walk"};
    std::filesystem::path root = folder.path;
};

TEST_F(PosixWalk, FolderPatternsAndSeparators) {
    const std::string dir = root.string();
    EXPECT_EQ(Walk(dir), (std::vector<std::string>{dir + "/A.PS", dir + "/a.eps", dir + "/b.ps",
                                                   dir + "/link.ps"}));
    // A slash already at the end is not doubled, so both spellings give identical paths.
    EXPECT_EQ(Walk(dir + "/"), Walk(dir));
    // A.PS shows that letter case is ignored on POSIX as well, and link.ps that a link to a file
    // counts as one.
    EXPECT_EQ(Walk(dir + "/*.ps"),
              (std::vector<std::string>{dir + "/A.PS", dir + "/b.ps", dir + "/link.ps"}));
    EXPECT_EQ(Walk(dir + "/b.ps"), (std::vector<std::string>{dir + "/b.ps"}));
    // The paths keep "sub/.." as it was given instead of resolving it.
    EXPECT_EQ(Walk(dir + "/sub/.."),
              (std::vector<std::string>{dir + "/sub/../A.PS", dir + "/sub/../a.eps",
                                        dir + "/sub/../b.ps", dir + "/sub/../link.ps"}));
    EXPECT_TRUE(Walk(dir + "/pipe.ps").empty());
    EXPECT_TRUE(Walk(dir + "/nothing*").empty());
    // The file sub/inner.ps exists, but a wildcard in a folder's name is not expanded.
    EXPECT_TRUE(Walk(dir + "/s*/inner.ps").empty());
    // A backslash is a separator for splitting, but the folder it names does not exist here.
    EXPECT_TRUE(Walk(dir + "\\*.*").empty());
}

// The status query tells what a path is, not whether a walk would list it: the hidden file is a
// regular file here. Links are followed, so link.ps is a file and the dangling one is not found. A
// folder spelled with a final slash is not found either, although walking that spelling works.
TEST_F(PosixWalk, StatusQuery) {
    const FileSystem& fs = SystemFileSystem();
    EXPECT_EQ(fs.status(&fs, (root / "b.ps").string()), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, (root / ".hidden.ps").string()), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, (root / "a.eps").string()), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, (root / "link.ps").string()), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, root.string()), PathStatus::Directory);
    EXPECT_EQ(fs.status(&fs, root.string() + "/"), PathStatus::NotFound);
    EXPECT_EQ(fs.status(&fs, (root / "pipe.ps").string()), PathStatus::Device);
    EXPECT_EQ(fs.status(&fs, "/dev/null"), PathStatus::Device);
    EXPECT_EQ(fs.status(&fs, (root / "dangling.ps").string()), PathStatus::NotFound);
    EXPECT_EQ(fs.status(&fs, ""), PathStatus::NotFound);
}

// A file system that gives no type for its entries (DT_UNKNOWN) finds what one that gives them
// finds: a link is a file only where it leads to one and is wanted, and never a folder.
TEST_F(PosixWalk, EntriesWithoutATypeAreJudgedAsTyped) {
    std::filesystem::create_directory_symlink(root / "sub", root / "sublink");
    // The type is what the directory read reported, and wanted tells whether a link is worth
    // following. The expected kind lists regularFile first, then realFolder.
    struct Row {
        const char* name;
        unsigned char type;
        bool wanted;
        EntryKind kind;
    };
    const std::vector<Row> rows = {
        {"b.ps", DT_REG, true, {true, false}},         {"sub", DT_DIR, true, {false, true}},
        {"sub", DT_DIR, false, {false, true}},         {"link.ps", DT_LNK, true, {true, false}},
        {"link.ps", DT_LNK, false, {false, false}},    {"sublink", DT_LNK, true, {false, false}},
        {"dangling.ps", DT_LNK, true, {false, false}}, {"pipe.ps", DT_FIFO, true, {false, false}},
        {"vanished.ps", DT_REG, true, {true, false}}, // as the read said; opening it will fail
    };
    // The entry names are looked up relative to this descriptor, so the test has to stop if the
    // folder cannot be opened.
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const EntryKind typed = KindOfEntry(fd, row.name, row.type, row.wanted);
        EXPECT_EQ(typed.regularFile, row.kind.regularFile);
        EXPECT_EQ(typed.realFolder, row.kind.realFolder);
        // The file vanished.ps is never created. Its reported type is believed without a look at
        // the disk, but with DT_UNKNOWN the disk must be asked, and then it is no file. For the
        // other rows both calls must agree.
        const bool exists = std::string(row.name) != "vanished.ps";
        const EntryKind untyped = KindOfEntry(fd, row.name, DT_UNKNOWN, row.wanted);
        EXPECT_EQ(untyped.regularFile, exists && row.kind.regularFile);
        EXPECT_EQ(untyped.realFolder, row.kind.realFolder);
    }
    close(fd);
}
#else
// A real folder on Windows: normal files in byte order of their UTF-8 names; hidden and system
// files and folders are not found; long names match whole, never by their 8.3 aliases; a
// device name is a device in every folder; a drive without a folder is its current folder.
class WindowsWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(root / "sub");
        for (const char* name : {"b.ps", "A.PS", "a.eps", "hidden.ps", "system.ps", "sub/inner.ps",
                                 "LongFileName.postscript"})
            folder.Write(name, "%!\n");
        // The path is built from UTF-8 text, so the name does not depend on the system's code
        // page. The temporary stream closes the file at the end of the statement.
        std::ofstream(root / std::filesystem::path(u8"Gr\u00f6\u00dfe.ps")) << "%!\n";
        // The attributes are set once the files are written, since a read-only file could no
        // longer be opened for writing. Hidden and system files must be left out of a walk, the
        // read-only one must not.
        SetFileAttributesA(folder.PathOf("hidden.ps").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesA(folder.PathOf("system.ps").c_str(), FILE_ATTRIBUTE_SYSTEM);
        SetFileAttributesA(folder.PathOf("a.eps").c_str(), FILE_ATTRIBUTE_READONLY);
    }
    std::vector<std::string> Walk(const std::string& given) { return WalkSystem(given); }

    // The order of these members matters: root is initialised from folder, and dir from root.
    TempFolder folder{"walk"};
    std::filesystem::path root = folder.path;
    const std::string dir = root.string();
    // The literal is split because a hexadecimal escape takes every hex digit after it, so the "e"
    // would otherwise be read as part of \x9f.
    const std::string grosse = "Gr\xc3\xb6\xc3\x9f"
                               "e.ps";
};

TEST_F(WindowsWalk, FolderPatternsAndSeparators) {
    const std::string in = dir + "\\";
    // Byte order puts the capitals first, so LongFileName.postscript comes before a.eps.
    EXPECT_EQ(Walk(dir),
              (std::vector<std::string>{in + "A.PS", in + grosse, in + "LongFileName.postscript",
                                        in + "a.eps", in + "b.ps"}));
    EXPECT_EQ(Walk(dir + "\\"), Walk(dir));
    // The given slash is kept as the separator, while the backslashes earlier in the path stay as
    // they are.
    EXPECT_EQ(Walk(dir + "/"), (std::vector<std::string>{dir + "/A.PS", dir + "/" + grosse,
                                                         dir + "/LongFileName.postscript",
                                                         dir + "/a.eps", dir + "/b.ps"}));
    EXPECT_EQ(Walk(dir + "\\*.ps"),
              (std::vector<std::string>{in + "A.PS", in + grosse, in + "b.ps"}));
    EXPECT_EQ(Walk(dir + "\\*.pos"), std::vector<std::string>{}); // not LONGFI~1.POS
    EXPECT_EQ(Walk(dir + "\\LONGFI~1.POS"), std::vector<std::string>{});
    EXPECT_EQ(Walk(dir + "\\*.postscript"),
              std::vector<std::string>{in + "LongFileName.postscript"});
    // Even its exact name does not bring a hidden file into a walk, though the status query calls
    // it a regular file.
    EXPECT_TRUE(Walk(dir + "\\hidden.ps").empty());
    EXPECT_TRUE(Walk(dir + "\\NUL").empty());
    EXPECT_TRUE(Walk(dir + "\\s*\\inner.ps").empty());
    // A drive without a folder searches the drive's current folder; the names come as the
    // drive followed by each name.
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back below. Left here, it
    // would affect later tests and keep Windows from removing the temporary folder.
    std::filesystem::current_path(root);
    const std::string drive = dir.substr(0, 2);
    // No separator follows the drive in these paths: "C:A.PS" is in the current folder, "C:\A.PS"
    // would be in the root.
    EXPECT_EQ(Walk(drive + "*.PS"),
              (std::vector<std::string>{drive + "A.PS", drive + grosse, drive + "b.ps"}));
    std::filesystem::current_path(before);
}

// As on POSIX, attributes do not change the answer, and a folder with a final separator is not
// found.
TEST_F(WindowsWalk, StatusQuery) {
    const FileSystem& fs = SystemFileSystem();
    EXPECT_EQ(fs.status(&fs, dir + "\\b.ps"), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, dir + "\\hidden.ps"), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, dir + "\\system.ps"), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, dir + "\\a.eps"), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, dir + "\\" + grosse), PathStatus::RegularFile);
    EXPECT_EQ(fs.status(&fs, dir), PathStatus::Directory);
    EXPECT_EQ(fs.status(&fs, dir + "\\"), PathStatus::NotFound);
    EXPECT_EQ(fs.status(&fs, dir.substr(0, 2)), PathStatus::NotFound); // a bare drive
    EXPECT_EQ(fs.status(&fs, dir.substr(0, 3)), PathStatus::NotFound); // a root
    // Device names count in either letter case and with a final colon, and the check after this
    // loop finds NUL inside a folder too.
    for (const char* device : {"NUL", "nul", "CON", "COM1", "LPT2", "NUL:"})
        EXPECT_EQ(fs.status(&fs, device), PathStatus::Device) << device;
    EXPECT_EQ(fs.status(&fs, dir + "\\NUL"), PathStatus::Device);
    EXPECT_EQ(fs.status(&fs, dir + "\\missing.ps"), PathStatus::NotFound);
    EXPECT_EQ(fs.status(&fs, ""), PathStatus::NotFound);
}
#endif

} // namespace
