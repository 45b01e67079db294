// The built lumidex on what only Windows has: lines that end in CR LF on a pipe (and only
// there), names and folders beyond ASCII, drive letters, names that Windows would rewrite, the
// separators of each form of operand, and the scanning threads.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h> // after windows.h, whose types it uses

#include "program_texts.h"
#include "run_built_lumidex.h"
#include "support/child_process.h"
#include "support/long_path.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

const std::string samples = SAMPLES_DIR;
const std::string letter = "%!PS-Adobe-2.0\n%%Title: Letter\n%%EndComments\nshowpage\n";

fs::path Utf8Path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Through a pipe every line ends in CR LF; without its CRs the output is the file's bytes, which
// the other end-to-end tests hold to the POSIX output.
TEST(LumidexOnWindows, PipeOutputEndsLinesInCrLf) {
    const fs::path beside = fs::path(samples).parent_path();
    std::vector<std::vector<std::string>> runs = {{"samples"}, {"?"}, {"--version"}};
    for (const fs::directory_entry& entry : fs::directory_iterator(samples))
        runs.push_back({"samples/" + entry.path().filename().string()});
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[0]);
        const RunResult file = RunBuiltLumidex(args, beside);
        const RunResult pipe = RunBuiltLumidexThroughPipe(args, beside);
        EXPECT_EQ(file.out.find('\r'), std::string::npos);
        EXPECT_EQ(WithoutCarriageReturns(pipe.out), file.out);
        size_t lines = 0;
        for (size_t at = pipe.out.find('\n'); at != std::string::npos;
             at = pipe.out.find('\n', at + 1)) {
            EXPECT_TRUE(at > 0 && pipe.out[at - 1] == '\r') << "line " << lines;
            ++lines;
        }
        EXPECT_GT(lines, 0u);
    }
}

// Names and folders with letters beyond ASCII reach the program as UTF-16 and are listed, in
// byte order of their UTF-8 names, and reported in UTF-8.
TEST(LumidexOnWindows, NamesBeyondAscii) {
    TempFolder folder("unicode");
    const std::string sub = "\xc3\x9c"
                            "bersicht"; // Übersicht
    const std::string name = "Gr\xc3\xb6\xc3\x9f"
                             "e.ps";                 // Größe.ps
    const std::string greek = "\xce\xb1\xce\xb2.ps"; // αβ.ps
    fs::create_directory(folder.path / Utf8Path(sub));
    std::ofstream(folder.path / Utf8Path(sub) / Utf8Path(name)) << letter;
    std::ofstream(folder.path / Utf8Path(sub) / Utf8Path(greek)) << letter;
    std::ofstream(folder.path / Utf8Path(sub) / "a.ps") << letter;
    const std::string rest = "  Letter" + std::string(35, ' ') + "\n";
    RunResult run = RunBuiltLumidex({sub}, folder.path);
    // The name column is 12 bytes wide, as on POSIX: "Größe.ps" takes 10 of them, "αβ.ps" 7.
    EXPECT_EQ(run.out, banner + "\nDirectory Of " + sub + "\n\n" + "d------ 2.0       54    " +
                           name + rest + "d------ 2.0       54          a.ps" + rest +
                           "d------ 2.0       54       " + greek + rest + "\t3 File(s).\n");
    RunResult report = RunBuiltLumidex({sub + "\\" + name}, folder.path);
    EXPECT_EQ(report.out, banner + "\nFileName    : " + sub + "\\" + name +
                              "\nFileType    : PostScript, Conforming\n\nTitle       : Letter\n"
                              "FileLength  : 54\n\n");
}

// A drive alone lists the root of the drive; a drive and a pattern search the drive's current
// folder, and the file-name column takes the name after the drive.
TEST(LumidexOnWindows, DriveLetters) {
    TempFolder folder("drive");
    std::ofstream(folder.path / "letter.ps") << letter;
    const std::string drive = folder.path.string().substr(0, 2);
    RunResult root = RunBuiltLumidex({drive}, folder.path);
    EXPECT_TRUE(root.out.starts_with(banner + "\nDirectory Of " + drive + "\n\n")) << root.out;
    EXPECT_NE(root.out.find(" File(s).\n"), std::string::npos) << root.out;
    EXPECT_EQ(root.status, 0);

    RunResult pattern = RunBuiltLumidex({drive + "*.PS"}, folder.path);
    EXPECT_EQ(pattern.out, banner + "\nDirectory Of " + drive + "*.PS\n\n" +
                               "d------ 2.0       54     letter.ps  Letter" + std::string(35, ' ') +
                               "\n\t1 File(s).\n");
}

// Every file is opened by its exact name: "a.ps." and "b.ps " are files of their own, not "a.ps"
// and "b.ps". A device name met in a folder is left out like any other device, so it never ends
// the listing.
TEST(LumidexOnWindows, NamesOpenedAsWritten) {
    TempFolder folder("exact");
    const auto write = [&folder](const std::string& name, const std::string& title) {
        WriteLongFile(folder.path / name, "%!PS-Adobe-2.0\n%%Title: " + title + "\n");
    };
    write("a.ps", "Plain");
    write("a.ps.", "Dotted");
    write("b.ps ", "Blank");
    for (const char* device : {"CON.ps", "aux", "nul.txt", "COM1.ps", "lpt9"})
        write(device, "Device");
    write("zz.ps", "Last");
    const auto line = [](const std::string& name, const std::string& title) {
        char text[120];
        std::snprintf(text, sizeof text, "d------ 2.0 %8zu%14s  %-41s\n", 25 + title.size(),
                      name.c_str(), title.c_str());
        return std::string(text);
    };
    RunResult run = RunBuiltLumidex({"."}, folder.path);
    EXPECT_EQ(run.out, banner + "\nDirectory Of " + folder.path.string() + "\n\n" +
                           line("a.ps", "Plain") + line("a.ps.", "Dotted") +
                           line("b.ps ", "Blank") + line("zz.ps", "Last") + "\t4 File(s).\n");
    for (const auto& [name, title] : {std::pair{"a.ps.", "Dotted"}, {"b.ps ", "Blank"}}) {
        RunResult report = RunBuiltLumidex({name}, folder.path);
        EXPECT_NE(report.out.find("Title       : " + std::string(title) + "\n"), std::string::npos)
            << report.out;
    }
    std::error_code ignored;
    fs::remove_all(LongPath(folder.path), ignored);
}

std::string JsonText(std::string text) {
    for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2))
        text.insert(at, 1, '\\');
    return text;
}

// A path joins a found name with the separator the operand itself uses (its last one; "\" where
// it has none), in the records' paths, the recursive walk's and the listing's "Error Accessing"
// line, so that a path can be pasted back as it came. b.ps is held open without sharing, so
// that it cannot be scanned.
TEST(LumidexOnWindows, PathsKeepTheOperandsSeparator) {
    TempFolder folder("separator");
    fs::create_directories(folder.path / "sub" / "jobs");
    const fs::path jobs = folder.path / "sub" / "jobs";
    std::ofstream(jobs / "a.ps") << letter;
    std::ofstream(jobs / "b.ps") << letter;
    HANDLE held = CreateFileW((jobs / "b.ps").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string root = folder.path.string(); // C:\...
    std::string root_slashed = root;
    std::replace(root_slashed.begin(), root_slashed.end(), '\\', '/');
    const std::string drive = root.substr(0, 2);
    struct Case {
        std::string operand;
        std::string joined; // how the paths of a.ps and b.ps begin
        bool listed;        // jobs itself is listed, not only reached by the recursive walk
    };
    const std::vector<Case> cases = {
        {"sub\\jobs", "sub\\jobs\\", true},
        {"sub/jobs", "sub/jobs/", true},
        {root + "\\sub\\jobs", root + "\\sub\\jobs\\", true},
        {root_slashed + "/sub/jobs", root_slashed + "/sub/jobs/", true},
        {root + "/sub\\jobs", root + "/sub\\jobs\\", true},
        {root + "\\sub/jobs", root + "\\sub/jobs/", true},
        {drive + "sub/jobs", drive + "sub/jobs/", true},
        {drive + "sub", drive + "sub\\jobs\\", false},
        {root_slashed + "/sub", root_slashed + "/sub/jobs/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        RunResult json = RunBuiltLumidex({"--json", "--recursive", c.operand}, folder.path);
        EXPECT_NE(json.out.find("\"path\":\"" + JsonText(c.joined + "a.ps") + "\""),
                  std::string::npos)
            << json.out;
        if (!c.listed) continue;
        RunResult listing = RunBuiltLumidex({c.operand}, folder.path);
        EXPECT_NE(listing.out.find("Error Accessing \"" + c.joined + "b.ps\"\n"), std::string::npos)
            << listing.out;
    }
    CloseHandle(held);
}

// How many threads the process has now.
int ThreadsOf(unsigned long process_id) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == process_id) ++count;
    CloseHandle(snapshot);
    return count;
}

// The threads of a lumidex run with LUMIDEX_THREADS set to THREADS, counted while it waits to
// write into a full pipe that is read only afterwards: its output, the records of 50 files 10
// times over, is far more than its buffer and the pipe hold, so its crew of scanning threads,
// started with the first folder, is there while it waits. -1 where it did not wait.
int ThreadsOfBlockedRun(const wchar_t* threads, const fs::path& folder) {
    TempFolder capture("threads");
    ChildCommand command;
    command.program = LUMIDEX_EXE;
    command.words = {LUMIDEX_EXE, "--json"};
    command.words.insert(command.words.end(), 10, "jobs");
    command.folder = folder.string();
    command.out_path = capture.PathOf("out");
    command.err_path = capture.PathOf("err");
    command.out_through_pipe = true;
    int count = -1;
    command.on_first_output = [&count](unsigned long id) { count = ThreadsOf(id); };
    SetEnvironmentVariableW(L"LUMIDEX_THREADS", threads);
    RunChild(command);
    SetEnvironmentVariableW(L"LUMIDEX_THREADS", nullptr);
    return command.ran_through_call ? count : -1;
}

// LUMIDEX_THREADS sets how many threads scan, as on POSIX: none beside the program's own for 1,
// that many for more.
TEST(LumidexOnWindows, ScansOnTheThreadsAskedFor) {
    TempFolder folder("threads");
    fs::create_directory(folder.path / "jobs");
    for (int i = 0; i < 50; ++i)
        std::ofstream(folder.path / "jobs" / ("job" + std::to_string(1000 + i) + ".ps")) << letter;
    const int alone = ThreadsOfBlockedRun(L"1", folder.path);
    ASSERT_GT(alone, 0);
    for (int threads : {3, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(ThreadsOfBlockedRun(std::to_wstring(threads).c_str(), folder.path),
                  alone + threads);
    }
}

} // namespace
