// The built lumidex binary on folders an adversary or an unlucky user could hand it: devices
// and links to them, a file named like standard input, folders beyond the system's path limit,
// folders that cannot be read, and control bytes in names and titles on a terminal.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#endif
#include <filesystem>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "program_texts.h"
#include "run_built_lumidex.h"
#include "support/long_path.h"
#include "support/skip_on_windows.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

std::string Document(const std::string& title) {
    return "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%EndComments\nshowpage\n";
}

// The listing line of a conforming 3.0 document as the listing prints it.
std::string DocumentLine(const std::string& name, const std::string& title) {
    char line[256];
    std::snprintf(line, sizeof line, "d------ 3.0 %8zu  %12s  %-41.41s\n", Document(title).size(),
                  name.c_str(), title.c_str());
    return line;
}

std::string Listing(const std::string& header, const std::string& lines, int files) {
    return banner + "\nDirectory Of " + header + "\n\n" + lines + "\t" + std::to_string(files) +
           " File(s).\n";
}

// The deep folder's listing by its full path, and the report of one of its files by its full
// path, from the folder above.
void ExpectDeepFolderByFullPaths(const fs::path& deep, const fs::path& from,
                                 const std::string& lines) {
    EXPECT_EQ(RunProgram(LUMIDEX_EXE, {deep.string()}, from).out, Listing(deep.string(), lines, 2));
    const std::string file = (deep / "b.ps").string();
    RunResult report = RunProgram(LUMIDEX_EXE, {file}, from);
    EXPECT_NE(report.out.find("FileName    : " + file + "\nFileType    : PostScript, Conforming\n"),
              std::string::npos);
    EXPECT_NE(report.out.find("Title       : Deep b.ps\n"), std::string::npos);
}

#ifndef _WIN32
// Devices, and links to them, named as the argument or standing in a folder, are never opened:
// each run ends at once with nothing listed but the plain files.
TEST(HostileFolders, DevicesAndLinksToThemAreNeverOpened) {
    TempFolder folder("devices");
    folder.Write("a.ps", Document("Plain"));
    fs::create_symlink("/dev/zero", folder.path / "zero.ps");
    fs::create_symlink("/dev/tty", folder.path / "tty.ps");
    ASSERT_EQ(mkfifo((folder.path / "fifo.ps").c_str(), 0600), 0);

    struct Row {
        std::string argument;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"/dev/null", Listing("/dev/null", "", 0)},
        {"zero.ps", Listing("zero.ps", "", 0)},
        {"tty.ps", Listing("tty.ps", "", 0)},
        {"fifo.ps", Listing("fifo.ps", "", 0)},
        {"*", Listing("*", DocumentLine("a.ps", "Plain"), 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        RunResult run = RunProgram(LUMIDEX_EXE, {row.argument}, folder.path, 10);
        EXPECT_EQ(run.out, row.expected);
        EXPECT_EQ(run.status, 0);
    }
}

// A file named stdin, in any case, is that file, found by the walker or named by the user;
// what waits on standard input is never read.
TEST(HostileFolders, FileNamedStdinIsThatFile) {
    TempFolder folder("stdin");
    folder.Write("STDIN", Document("On Disk Upper"));
    folder.Write("stdin", Document("On Disk Lower"));
    TempFolder piped("piped");
    piped.Write("input", Document("Piped Data"));
    const fs::path input = piped.path / "input";

    RunResult listing = RunProgram(LUMIDEX_EXE, {"*"}, folder.path, 10, input);
    EXPECT_EQ(listing.out, Listing("*",
                                   DocumentLine("STDIN", "On Disk Upper") +
                                       DocumentLine("stdin", "On Disk Lower"),
                                   2));

    RunResult report = RunProgram(LUMIDEX_EXE, {"stdin"}, folder.path, 10, input);
    EXPECT_NE(report.out.find("FileName    : stdin\n"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("Title       : On Disk Lower\n"), std::string::npos) << report.out;
    EXPECT_EQ(report.out.find("Piped Data"), std::string::npos) << report.out;
}

// Makes a chain of folders under top whose absolute path is longer than length bytes, without
// ever passing the system a path that long; returns that path.
fs::path MakeDeepFolder(const fs::path& top, std::size_t length) {
    fs::path deep = top;
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; fd >= 0 && deep.string().size() <= length; ++i) {
        const std::string name = std::string(200, 'd') + std::to_string(i);
        if (mkdirat(fd, name.c_str(), 0700) != 0) break;
        int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        deep /= name;
    }
    if (fd >= 0) {
        for (const char* name : {"a.ps", "b.ps"}) {
            int file = openat(fd, name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const std::string bytes = Document(std::string("Deep ") + name);
            if (file < 0 || write(file, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                ADD_FAILURE() << "cannot write " << name;
            close(file);
        }
        close(fd);
    }
    return deep;
}

// A folder whose absolute path is beyond the system's path limit lists, and reports its files,
// as any other: by no argument, by ".", by its full path and by a file's full path.
TEST(HostileFolders, FoldersBeyondThePathLimit) {
    TempFolder folder("deep");
    const fs::path deep = MakeDeepFolder(folder.path, 5000);
    ASSERT_GT(deep.string().size(), 5000u);
    const std::string lines = DocumentLine("a.ps", "Deep a.ps") + DocumentLine("b.ps", "Deep b.ps");

    EXPECT_EQ(RunProgram(LUMIDEX_EXE, {}, deep).out, Listing(deep.string(), lines, 2));
    EXPECT_EQ(RunProgram(LUMIDEX_EXE, {"."}, deep).out, Listing(deep.string(), lines, 2));
    ExpectDeepFolderByFullPaths(deep, folder.path, lines);

    // std::filesystem cannot remove what it cannot name; rm walks by descriptors.
    EXPECT_EQ(std::system(("rm -rf '" + folder.path.string() + "'/d*").c_str()), 0);
}

// A chain of 3,000 folders, each with one document titled by its level, its deepest path twice
// the system's path limit: the recursive walk lists every level (each folder opened from its
// parent's descriptor, so it takes no longer a level deep down than near the top).
TEST(HostileFolders, RecursiveWalkThroughThousandsOfLevels) {
    TempFolder folder("levels");
    constexpr int levels = 3000;
    int fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        const std::string bytes = Document("Level " + std::to_string(level));
        const int file = openat(fd, "a.ps", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0 || write(file, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            ADD_FAILURE() << "cannot write level " << level;
        close(file);
        const int next = level + 1 < levels && mkdirat(fd, "dd", 0700) == 0
                             ? openat(fd, "dd", O_RDONLY | O_DIRECTORY)
                             : -1;
        close(fd);
        fd = next;
    }
    RunResult listing = RunProgram(LUMIDEX_EXE, {"--recursive", "."}, folder.path);
    EXPECT_EQ(listing.status, 0) << listing.err;
    EXPECT_TRUE(listing.out.ends_with("\n\t3000 File(s) in 3000 Folder(s).\n"))
        << listing.out.substr(listing.out.size() - std::min<size_t>(200, listing.out.size()));
    // Each level's block in turn: its header, then its one line.
    std::string deepest = folder.path.string();
    ASSERT_TRUE(listing.out.starts_with(banner));
    std::size_t at = banner.size();
    for (int level = 0; level < levels; ++level) {
        const std::string block = "\nDirectory Of " + deepest + "\n\n" +
                                  DocumentLine("a.ps", "Level " + std::to_string(level)) +
                                  "\t1 File(s).\n";
        ASSERT_EQ(listing.out.compare(at, block.size(), block), 0) << "level " << level;
        at += block.size();
        deepest += "/dd";
    }
    EXPECT_GT(deepest.size(), 2u * 4096);
    RunResult records = RunProgram(LUMIDEX_EXE, {"--json", "--recursive", "."}, folder.path);
    EXPECT_EQ(records.status, 0) << records.err;
    EXPECT_EQ(std::count(records.out.begin(), records.out.end(), '\n'), levels);
    EXPECT_NE(records.out.find("\"title\":\"Level 2999\""), std::string::npos);
    EXPECT_EQ(std::system(("rm -rf '" + folder.path.string() + "'/dd").c_str()), 0);
}

// A folder that exists but cannot be read says why, in one line before the count.
TEST(HostileFolders, UnreadableFolderSaysWhy) {
    TempFolder folder("unreadable-folder");
    fs::create_symlink("loop", folder.path / "loop");
    RunResult loop = RunProgram(LUMIDEX_EXE, {"loop/"}, folder.path);
    EXPECT_EQ(loop.out, banner + "\nDirectory Of loop/\n\n" +
                            "Cannot read the directory loop/: Too many levels of symbolic links\n" +
                            "\t0 File(s).\n");

    // A folder that does not exist is no failure: nothing matched.
    RunResult missing = RunProgram(LUMIDEX_EXE, {"missing/"}, folder.path);
    EXPECT_EQ(missing.out, Listing("missing/", "", 0));

    if (geteuid() != 0) { // root reads every folder
        fs::create_directory(folder.path / "locked");
        folder.Write("locked/a.ps", Document("Locked"));
        chmod((folder.path / "locked").c_str(), 0);
        RunResult locked = RunProgram(LUMIDEX_EXE, {"locked"}, folder.path);
        EXPECT_EQ(locked.out, banner + "\nDirectory Of locked\n\n" +
                                  "Cannot read the directory locked/: Permission denied\n" +
                                  "\t0 File(s).\n");
    }
}

// A pseudo-terminal without output processing, so the bytes read from it are those written.
struct Terminal {
    int master = -1;
    std::string slave_name;
};

bool OpenTerminal(Terminal* terminal) {
    terminal->master = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal->master < 0 || grantpt(terminal->master) != 0 || unlockpt(terminal->master) != 0)
        return false;
    terminal->slave_name = ptsname(terminal->master);
    return true;
}

// In the child: the terminal's slave, made raw, as the descriptor.
bool AttachTerminal(const Terminal& terminal, int descriptor) {
    int slave = open(terminal.slave_name.c_str(), O_RDWR | O_NOCTTY);
    struct termios raw;
    if (slave < 0 || tcgetattr(slave, &raw) != 0) return false;
    cfmakeraw(&raw);
    return tcsetattr(slave, TCSANOW, &raw) == 0 && dup2(slave, descriptor) >= 0;
}

std::string TakeWritten(Terminal* terminal) {
    std::string text;
    char buffer[4096];
    fcntl(terminal->master, F_SETFL, O_NONBLOCK);
    for (ssize_t got; (got = read(terminal->master, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(terminal->master);
    return text;
}

// Runs lumidex with its standard output and its standard error each on a terminal of its own,
// and returns what it printed on them.
RunResult RunOnTerminals(const std::vector<std::string>& args, const fs::path& folder) {
    Terminal out, err;
    if (!OpenTerminal(&out) || !OpenTerminal(&err)) return {-1, "no terminal", "no terminal"};
    ChildCommand command = BuiltLumidexCommand(args, folder);
    command.before_start = [&] {
        if (!AttachTerminal(out, 1) || !AttachTerminal(err, 2)) _exit(126);
    };
    RunResult result;
    result.status = RunChild(command);
    result.out = TakeWritten(&out);
    result.err = TakeWritten(&err);
    return result;
}

std::string RunOnTerminal(const std::vector<std::string>& args, const fs::path& folder) {
    return RunOnTerminals(args, folder).out;
}

// Whether text holds a control a terminal would act on, line ends aside: a byte 0x00-0x1F or
// 0x7F, a byte 0x80-0x9F outside a UTF-8 character, a character U+0080-U+009F.
bool HoldsControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true;
        const bool continues = i > 0 && static_cast<unsigned char>(text[i - 1]) >= 0x80;
        if (c >= 0x80 && c <= 0x9F && !continues) return true;
    }
    return false;
}

// Control bytes of a name or a title show as "?" on a terminal, and pass unchanged to a pipe.
TEST(HostileFolders, ControlBytesShowAsQuestionMarksOnATerminal) {
    TempFolder folder("control");
    const std::string title = "Evil\x1b]0;owned\x07 Title";
    folder.Write("a\x1b[2Jb.ps", Document(title));
    folder.Write("new\nline.ps", Document("Plain"));

    const std::string masked_lines =
        DocumentLine("a?[2Jb.ps", "Evil?]0;owned? Title") + DocumentLine("new?line.ps", "Plain");
    EXPECT_EQ(RunOnTerminal({"."}, folder.path), Listing(folder.path.string(), masked_lines, 2));
    const std::string report = RunOnTerminal({"a\x1b[2Jb.ps"}, folder.path);
    EXPECT_NE(report.find("FileName    : a?[2Jb.ps\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Title       : Evil?]0;owned? Title\n"), std::string::npos) << report;

    const std::string raw_lines =
        DocumentLine("a\x1b[2Jb.ps", title) + DocumentLine("new\nline.ps", "Plain");
    EXPECT_EQ(RunProgram(LUMIDEX_EXE, {"."}, folder.path).out,
              Listing(folder.path.string(), raw_lines, 2));
}

// The 8-bit controls, raw or as UTF-8 characters, show as "?" on a terminal in every mode and
// on both streams, where UTF-8 text and other bytes pass; through a pipe the listing and the
// report keep every byte.
TEST(HostileFolders, EightBitControlsShowAsQuestionMarksInEveryModeOnATerminal) {
    TempFolder folder("eight-bit");
    // A CSI (0x9B) and an OSC (0x9D ... 0x9C), raw and as U+009B, beside real UTF-8 and Latin-1.
    const std::string title = "T\x9b"
                              "2J \x9d"
                              "0;x\x9c \xc2\x9b"
                              "5m caf\xc3\xa9 \xe2\x80\x99 \xe9";
    const std::string name = "n\x9b"
                             "1m\xc2\x9dx.ps";
    folder.Write(name, "%!PS-Adobe-3.0\n%%Title: " + title +
                           "\n%%DocumentNeededResources: font Evil\x9b"
                           "2JFont\n"
                           "%%EndComments\nshowpage\n%%EOF\n");
    const std::string shownTitle = "T?2J ?0;x? ?5m caf\xc3\xa9 \xe2\x80\x99 \xe9";
    const std::string shownName = "n?1m?x.ps";

    const std::string listing = RunOnTerminal({"."}, folder.path);
    EXPECT_NE(listing.find(shownName), std::string::npos) << listing;
    EXPECT_NE(listing.find(shownTitle), std::string::npos) << listing;
    const std::string report = RunOnTerminal({name}, folder.path);
    EXPECT_NE(report.find("FileName    : " + shownName + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Title       : " + shownTitle + "\n"), std::string::npos) << report;
    const struct {
        std::vector<std::string> args;
        std::string shown; // a piece of what the terminal shows
    } modes[] = {
        {{"--recursive", "."}, shownTitle},
        {{"--json", "."}, "\\u009b"},
        {{"--csv", "."},
         "T\xe2\x80\xba"
         "2J ?0;x\xc5\x93 ?5m"}, // 0x9B and 0x9C as Windows-1252
        {{"--check", "."}, "font Evil?2JFont is needed"},
        {{"--check", "--json", "."},
         "n\xe2\x80\xba"
         "1m\\u009dx.ps"},
    };
    for (const auto& mode : modes) {
        const RunResult run = RunOnTerminals(mode.args, folder.path);
        SCOPED_TRACE(mode.args[0]);
        EXPECT_FALSE(HoldsControl(run.out)) << run.out;
        EXPECT_NE(run.out.find(mode.shown), std::string::npos) << run.out;
    }
    // The messages on standard error name the operand masked.
    for (const std::string mode : {"--json", "--csv", "--recursive", "--check"}) {
        const RunResult run = RunOnTerminals({mode, "gone\x1b[2J\x9b"
                                                    "1m"},
                                             folder.path);
        EXPECT_EQ(run.err, "lumidex: gone?[2J?1m: no such file or folder\n") << mode;
    }

    // Through a pipe the listing and the report are the bytes of the name and the title.
    RunResult piped = RunProgram(LUMIDEX_EXE, {"."}, folder.path);
    EXPECT_NE(piped.out.find(name), std::string::npos);
    EXPECT_NE(piped.out.find(title), std::string::npos);
    piped = RunProgram(LUMIDEX_EXE, {name}, folder.path);
    EXPECT_NE(piped.out.find("Title       : " + title + "\n"), std::string::npos) << piped.out;
}

// Runs lumidex on 8 threads in a child whose address space is limited to kib KiB, its output
// into files of the folder; returns its status (128 + the signal that killed it).
int RunWithAddressLimit(const std::vector<std::string>& args, const fs::path& folder, rlim_t kib,
                        const fs::path& out, const fs::path& err) {
    ChildCommand command = BuiltLumidexCommand(args, folder);
    command.out_path = out.string();
    command.err_path = err.string();
    command.before_start = [&] {
        const struct rlimit limit = {kib * 1024, kib * 1024};
        if (setenv("LUMIDEX_THREADS", "8", 1) != 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    };
    return RunChild(command);
}

// Memory that runs out, on any thread, takes the job library's path: the file that could not be
// scanned or printed says MemoryAllocationFailure as the listing's failure lines and records
// do, and the run ends with its status, never an abort. Every mode, at limits where scans,
// records and the check's own lists run out.
TEST(HostileFolders, MemoryThatRunsOutNeverAborts) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
#endif
    TempFolder folder("memory");
    std::string names; // distinct font names, which the records and the check keep
    for (int i = 0; i < 5000; ++i)
        names += "%%DocumentNeededResources: font F" + std::to_string(i) + "\n";
    for (int i = 0; i < 40; ++i) // enough files for the scanning threads
        folder.Write("f" + std::to_string(i) + ".ps",
                     "%!PS-Adobe-3.0\n%%Title: Many fonts\n" + names + "%%EndComments\n");
    TempFolder output("memory-output");
    const fs::path out = output.path / "out", err = output.path / "err";
    const struct {
        std::vector<std::string> args;
        int status; // when nothing runs out
    } modes[] = {{{"."}, 0},
                 {{"--json", "."}, 0},
                 {{"--csv", "."}, 0},
                 {{"--check", "."}, 1},
                 {{"--recursive", "."}, 0},
                 {{"--json", "--recursive", "."}, 0}};
    int exhausted = 0; // runs in which memory ran out somewhere
    for (const rlim_t kib : {60000, 120000}) {
        for (const auto& mode : modes) {
            SCOPED_TRACE(mode.args[0] + " at " + std::to_string(kib) + " KiB");
            const int status = RunWithAddressLimit(mode.args, folder.path, kib, out, err);
            const std::string said = ReadWholeFile(out) + ReadWholeFile(err);
            // In the program's words, or the system's where an open met it.
            const bool ranOut = said.find("MemoryAllocationFailure") != std::string::npos ||
                                said.find(std::strerror(ENOMEM)) != std::string::npos;
            exhausted += ranOut ? 1 : 0;
            EXPECT_LT(status, 128) << said.substr(0, 400); // never killed by SIGABRT or another
            EXPECT_EQ(said.find("terminate"), std::string::npos);
            if (!ranOut) {
                EXPECT_EQ(status, mode.status);
            }
        }
    }
    EXPECT_GT(exhausted, 0); // the limits are tight enough to matter
}
#else
// Device names, as the argument or as a name in the folder's pattern, are never opened; "nul.ps"
// is the device too, as Windows has long taken it.
TEST(HostileFolders, DevicesAndLinksToThemAreNeverOpened) {
    TempFolder folder("devices");
    folder.Write("a.ps", Document("Plain"));
    for (const std::string device : {"NUL", "nul", "CON", "COM1", "LPT1", "NUL:", "nul.ps"}) {
        SCOPED_TRACE(device);
        RunResult run = RunProgram(LUMIDEX_EXE, {device}, folder.path, 10);
        EXPECT_EQ(run.out, Listing(device, "", 0));
        EXPECT_EQ(run.status, 0);
    }
    EXPECT_EQ(RunProgram(LUMIDEX_EXE, {"*"}, folder.path, 10).out,
              Listing("*", DocumentLine("a.ps", "Plain"), 1));
}

// A file named stdin is that file (Windows has one such name in a folder, in any case).
TEST(HostileFolders, FileNamedStdinIsThatFile) {
    TempFolder folder("stdin");
    folder.Write("stdin", Document("On Disk Lower"));
    TempFolder piped("piped");
    piped.Write("input", Document("Piped Data"));
    const fs::path input = piped.path / "input";

    RunResult listing = RunProgram(LUMIDEX_EXE, {"*"}, folder.path, 10, input);
    EXPECT_EQ(listing.out, Listing("*", DocumentLine("stdin", "On Disk Lower"), 1));
    for (const char* name : {"stdin", "STDIN"}) {
        RunResult report = RunProgram(LUMIDEX_EXE, {name}, folder.path, 10, input);
        EXPECT_NE(report.out.find("FileName    : " + std::string(name) + "\n"), std::string::npos)
            << report.out;
        EXPECT_NE(report.out.find("Title       : On Disk Lower\n"), std::string::npos)
            << report.out;
        EXPECT_EQ(report.out.find("Piped Data"), std::string::npos) << report.out;
    }
}

// A folder whose path is past the 260 characters of the old limit lists, and reports its files,
// as any other, by its full path and by a file's full path. (A process cannot start in such a
// folder: Windows keeps the current directory within the old limit.)
TEST(HostileFolders, FoldersBeyondThePathLimit) {
    TempFolder folder("deep");
    fs::path deep = folder.path;
    while (deep.string().size() <= 1000)
        deep /= std::string(200, 'd') + std::to_string(deep.string().size());
    CreateFolders(deep);
    for (const char* name : {"a.ps", "b.ps"})
        WriteLongFile(deep / name, Document(std::string("Deep ") + name));
    const std::string lines = DocumentLine("a.ps", "Deep a.ps") + DocumentLine("b.ps", "Deep b.ps");

    ExpectDeepFolderByFullPaths(deep, folder.path, lines);
    std::error_code ignored;
    fs::remove_all(LongPath(folder.path), ignored);
}

POSIX_ONLY_TEST(HostileFolders, UnreadableFolderSaysWhy,
                "folder permissions and link loops of POSIX")
POSIX_ONLY_TEST(HostileFolders, RecursiveWalkThroughThousandsOfLevels,
                "folders opened from their parent's descriptor, of POSIX")
constexpr const char* needsATerminal = "a pseudo-terminal";
POSIX_ONLY_TEST(HostileFolders, ControlBytesShowAsQuestionMarksOnATerminal, needsATerminal)
POSIX_ONLY_TEST(HostileFolders, EightBitControlsShowAsQuestionMarksInEveryModeOnATerminal,
                needsATerminal)
POSIX_ONLY_TEST(HostileFolders, MemoryThatRunsOutNeverAborts, "an address-space limit of POSIX")
#endif

} // namespace
