// A file that turns into a FIFO between the folder read and its opening: the real POSIX file
// system, with the swap made right after its search, so the race is hit on every run.
#ifndef _WIN32
#include <csignal>
#endif
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "lumidex/program.h"
#include "lumidex/walk/file_system.h"
#include "support/captured_output.h"
#include "support/skip_on_windows.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
fs::path swapped; // the file that the search below turns into a FIFO

bool FindThenSwap(const FileSystem*, const std::string& pattern, SearchRecord* record) {
    const FileSystem& posix = SystemFileSystem();
    bool found = posix.find_first(&posix, pattern, record);
    fs::remove(swapped);
    if (mkfifo(swapped.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo failed";
    return found;
}

std::string ListWith(const FileSystem& system, const std::vector<std::string>& args) {
    return Printed([&](FILE* out) { RunLumidex(args, system, {out, stderr}); });
}

TEST(FifoRace, FileTurnedFifoAfterTheFolderReadEndsTheWalkWithoutWaiting) {
    TempFolder temp("fifo");
    const fs::path folder = temp.path;
    const std::string letter = "%!PS-Adobe-2.0\n%%Title: Letter\n";
    for (const char* name : {"a.ps", "b.ps", "c.ps"})
        temp.Write(name, letter);
    swapped = folder / "b.ps";
    FileSystem racing = SystemFileSystem();
    racing.find_first = FindThenSwap;

    alarm(20); // a wait on the FIFO ends the test run here instead of hanging it
    const std::string out = ListWith(racing, {folder.string()});
    alarm(0);
    EXPECT_NE(out.find("d------ 2.0       31          a.ps  Letter"), std::string::npos) << out;
    EXPECT_NE(out.find("FileOpenFailure; Opening New Job.\nError Accessing \"" +
                       (folder / "b.ps").string() + "\"\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("c.ps"), std::string::npos) << out;
    EXPECT_NE(out.find("\t1 File(s).\n"), std::string::npos) << out;
}
#else
POSIX_ONLY_TEST(FifoRace, FileTurnedFifoAfterTheFolderReadEndsTheWalkWithoutWaiting,
                "a FIFO put in a file's place; Windows has no FIFOs in folders")
#endif

} // namespace
