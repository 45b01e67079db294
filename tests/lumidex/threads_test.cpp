// LUMIDEX_THREADS sets how many threads the built program scans on (POSIX; the Windows twin is
// in windows_test.cpp): none beside its own for 1, that many for more.
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

int TasksOf(pid_t child) {
    DIR* tasks = opendir(("/proc/" + std::to_string(child) + "/task").c_str());
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

// The threads of a run of lumidex --json whose standard output is a pipe that nobody reads: its
// records are far more than the pipe holds, so it waits in a write with its crew, started with
// the first folder, beside it. -1 where the pipe never filled.
int ThreadsOfBlockedRun(const char* threads, const fs::path& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    std::vector<std::string> words = {LUMIDEX_EXE, "--json"};
    words.insert(words.end(), 10, "jobs");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(20);
        if (dup2(pipeEnds[1], 1) < 0 || chdir(folder.c_str()) != 0 ||
            setenv("LUMIDEX_THREADS", threads, 1) != 0)
            _exit(126);
        close(pipeEnds[0]);
        execv(LUMIDEX_EXE, argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    int count = -1;
    // The pipe is full when it holds its capacity, or stops growing while the child waits.
    int held = -1;
    for (int waited = 0; waited < 500; ++waited) {
        int now = 0;
        ioctl(pipeEnds[0], FIONREAD, &now);
        if (now > 0 && now == held) {
            count = TasksOf(child);
            break;
        }
        held = now;
        usleep(10000);
    }
    kill(child, SIGKILL);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return count;
}

TEST(Threads, ScansOnTheThreadsAskedFor) {
    TempFolder folder("threads");
    fs::create_directory(folder.path / "jobs");
    for (int i = 0; i < 50; ++i)
        folder.Write("jobs/job" + std::to_string(1000 + i) + ".ps",
                     "%!PS-Adobe-2.0\n%%Title: Letter\n%%EndComments\nshowpage\n");
    const int alone = ThreadsOfBlockedRun("1", folder.path);
    ASSERT_GT(alone, 0);
    for (const int threads : {3, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(ThreadsOfBlockedRun(std::to_string(threads).c_str(), folder.path),
                  alone + threads);
    }
}

} // namespace
