// Real faults during a rewrite (an existing guard, a failing write, a full disk, a killed or
// interrupted run, too little room, another file system): the job's name holds a whole file.
#include <gtest/gtest.h>

#include <cstdlib>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "dotwell/dotwell.h"
#include "support/skip_on_windows.h"
#ifdef _WIN32
#include <windows.h>
#endif
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

const std::string temp = "$DOTWELL.$$$";

std::string big_document(size_t lines) {
    std::string doc = "%!PS-Adobe-3.0\n";
    for (size_t i = 0; i < lines; ++i)
        doc += "newpath " + std::to_string(i) + " 72 moveto 300 72 lineto stroke\n";
    return doc + "showpage\n";
}

TEST(Faults, ExistingTemporaryFileIsNeverReplaced) {
    TempFolder dir{"dotwell"};
    const std::string input = big_document(10), saved = "saved by an interrupted run\n";
    dir.Write("a.ps", input);
    dir.Write(temp, saved);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "a.ps", "-l", "133"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, dotwell_test::guard_exists_warnings(temp));
    EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), input);
    EXPECT_EQ(ReadWholeFile(dir.PathOf(temp)), saved);
}

#ifndef _WIN32
// A write failing part way, under a file-size limit, leaves the job as it was and nothing
// beside it: with the signal ignored by the caller, and with it as the shell leaves it (the write
// error, not death by SIGXFSZ).
TEST(Faults, WriteFailingPartWayLeavesTheJobAsItWas) {
    struct Case {
        const char* name;
        void (*disposition)(int);
        std::vector<std::string> args;
    };
    for (const Case& c : {Case{"signal ignored", SIG_IGN, {"-f", "a.ps", "-t"}},
                          Case{"signal as the shell leaves it", SIG_DFL, {"-f", "a.ps"}}}) {
        SCOPED_TRACE(c.name);
        TempFolder dir{"dotwell"};
        const std::string input = big_document(3000); // about 150 KB
        dir.Write("a.ps", input);
        auto r = dotwell_test::run_dotwell(dir.path, c.args, [&c] {
            signal(SIGXFSZ, c.disposition);
            struct rlimit limit = {40000, 40000};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "***** Warning: Unable to write a.ps: File too large; a.ps is left as it "
                         "was\n");
        EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), input);
        EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});
    }
}

// A real full disk: a small file system whose room lies between the input's length and the new
// file's, so that the free-space check passes and the writes fail.
TEST(Faults, FullDiskLeavesTheJobAsItWas) {
    if (!dotwell_test::running_as_root()) GTEST_SKIP() << "needs root to mount a small file system";
    TempFolder dir{"dotwell"};
    mkdir(dir.PathOf("small").c_str(), 0755);
    const std::string small = dir.PathOf("small");
    if (std::system(("mount -t tmpfs -o size=2m tmpfs " + small + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs";
    std::string input = big_document(12000); // about 560 KB; the rewrite is some 12 KB longer
    dir.Write("small/a.ps", input);
    struct statvfs vfs {};
    statvfs(dir.PathOf("small").c_str(), &vfs);
    const uint64_t room = uint64_t{vfs.f_bavail} * vfs.f_frsize;
    ASSERT_GT(room, input.size() + 8192);
    dir.Write("small/filler", std::string(room - input.size() - 8192, 'x'));
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "small/a.ps"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "***** Warning: Unable to write small/a.ps: No space left on device; "
                     "small/a.ps is left as it was\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("small/a.ps")), input);
    EXPECT_EQ(dotwell_test::list_dir(dir.PathOf("small")),
              (std::vector<std::string>{"a.ps", "filler"}));
    EXPECT_EQ(std::system(("umount " + small).c_str()), 0);
}

void kill_self() {
    raise(SIGKILL);
}

void terminate_self() {
    raise(SIGTERM);
}

// Killed at any step, the job's name holds a whole file: the input until the new file has
// replaced it, then the new file. What SIGKILL leaves beside it guards the folder.
TEST(Faults, RunKilledAtAnyStepLeavesTheNameWhole) {
    const std::string input = big_document(60000); // about 2.7 MB, more than one writer buffer
    const std::string rewrite = dotwell_test::head_bytes + dotwell::rewrite_bytes(input, true);
    for (const dotwell_test::NamedStep& at : dotwell_test::every_step) {
        SCOPED_TRACE(at.name);
        TempFolder dir{"dotwell"};
        dir.Write("a.ps", input);
        auto r = dotwell_test::run_main_routine(dir.path, {"-f", "a.ps", "-s"},
                                                dotwell_test::hooks_acting_at(at.step, kill_self));
        EXPECT_EQ(r.status, 128 + SIGKILL);
        const bool replaced = at.step == dotwell::RewriteStep::replaced;
        EXPECT_TRUE(ReadWholeFile(dir.PathOf("a.ps")) == (replaced ? rewrite : input));
        EXPECT_TRUE(ReadWholeFile(dir.PathOf(temp)) == input);
        // A later run finds the guard and leaves it alone.
        dir.Write("b.ps", "b\n");
        auto again = dotwell_test::run_dotwell(dir.path, {"-f", "b.ps"});
        EXPECT_EQ(again.status, 1);
        EXPECT_EQ(again.err, dotwell_test::guard_exists_warnings(temp));
        EXPECT_TRUE(ReadWholeFile(dir.PathOf(temp)) == input);
        EXPECT_EQ(ReadWholeFile(dir.PathOf("b.ps")), "b\n");
    }
}

// SIGTERM, SIGINT, SIGHUP and SIGPIPE at any step before the new file has replaced the job
// remove what the run made and leave the job as it was, status 1; once it has, the run ends
// its last steps and the signal acts as on any program.
TEST(Faults, RunInterruptedAtAnyStepCleansUp) {
    const std::string input = big_document(60000);
    const std::string rewrite = dotwell_test::head_bytes + dotwell::rewrite_bytes(input, false);
    for (const dotwell_test::NamedStep& at : dotwell_test::every_step) {
        SCOPED_TRACE(at.name);
        TempFolder dir{"dotwell"};
        dir.Write("a.ps", input);
        auto r = dotwell_test::run_main_routine(
            dir.path, {"-f", "a.ps"}, dotwell_test::hooks_acting_at(at.step, terminate_self));
        EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});
        if (at.step == dotwell::RewriteStep::replaced) {
            EXPECT_EQ(r.status, 128 + SIGTERM);
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(ReadWholeFile(dir.PathOf("a.ps")) == rewrite);
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "***** Warning: Interrupted; a.ps is left as it was\n");
            EXPECT_TRUE(ReadWholeFile(dir.PathOf("a.ps")) == input);
        }
    }
    for (int signal : {SIGINT, SIGHUP, SIGPIPE}) {
        TempFolder dir{"dotwell"};
        dir.Write("a.ps", input);
        static int chosen;
        chosen = signal;
        auto r = dotwell_test::run_main_routine(
            dir.path, {"-f", "a.ps"},
            dotwell_test::hooks_acting_at(dotwell::RewriteStep::copied, [] { raise(chosen); }));
        EXPECT_EQ(r.status, 1) << signal;
        EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});
        EXPECT_TRUE(ReadWholeFile(dir.PathOf("a.ps")) == input);
    }
}

// The second writer: a process that holds the input open from before the run and changes it
// when the run, right after its copy, asks it to; the run goes on once it is done.
int to_writer[2], from_writer[2];

void let_the_writer_change_the_input() {
    char byte = 1;
    if (write(to_writer[1], &byte, 1) != 1 || read(from_writer[0], &byte, 1) != 1) _exit(123);
}

struct Change {
    const char* name;
    int open_flags;
    std::string (*apply)(int fd, const std::string& input); // returns the input's new bytes
};

std::string append_records(int fd, const std::string& input) {
    std::string all = input;
    for (int i = 0; i < 20000; ++i) {
        std::string record = "% record " + std::to_string(i) + "\n";
        if (write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()))
            _exit(124);
        all += record;
    }
    return all;
}

// The same length, and a modification time that differs only in its nanoseconds.
std::string overwrite_in_place(int fd, const std::string& input) {
    struct stat before {};
    fstat(fd, &before);
    std::string changed = input;
    changed[0] = '#';
    if (pwrite(fd, changed.data(), changed.size(), 0) != static_cast<ssize_t>(changed.size()))
        _exit(124);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_nsec += times[1].tv_nsec < 999999999 ? 1 : -1;
    if (futimens(fd, times) != 0) _exit(125);
    return changed;
}

TEST(Faults, InputChangedDuringTheRunIsKept) {
    for (const Change& change : {Change{"append", O_WRONLY | O_APPEND, append_records},
                                 Change{"overwrite", O_WRONLY, overwrite_in_place}}) {
        TempFolder dir{"dotwell"};
        const std::string input = big_document(100);
        dir.Write("a.ps", input);
        TempFolder shared{"dotwell"};
        int fd = open(dir.PathOf("a.ps").c_str(), change.open_flags);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pipe(to_writer), 0);
        ASSERT_EQ(pipe(from_writer), 0);
        pid_t writer = fork();
        if (writer == 0) {
            char byte = 0;
            if (read(to_writer[0], &byte, 1) != 1) _exit(0); // the run never asked
            shared.Write("changed", change.apply(fd, input));
            if (write(from_writer[1], &byte, 1) != 1) _exit(126);
            _exit(0);
        }
        close(fd);
        auto r = dotwell_test::run_main_routine(
            dir.path, {"-f", "a.ps"},
            dotwell_test::hooks_acting_at(dotwell::RewriteStep::copied,
                                          let_the_writer_change_the_input));
        for (int end : {to_writer[0], to_writer[1], from_writer[0], from_writer[1]})
            close(end);
        int status = 0;
        waitpid(writer, &status, 0);
        ASSERT_EQ(status, 0) << change.name;
        EXPECT_EQ(r.status, 1) << change.name;
        EXPECT_EQ(r.err, "***** Warning: The input a.ps changed while it was rewritten; a.ps is "
                         "left as it was\n")
            << change.name;
        EXPECT_TRUE(ReadWholeFile(dir.PathOf("a.ps")) == ReadWholeFile(shared.PathOf("changed")))
            << change.name;
        EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});
    }
}
#else
constexpr const char* needs = "a file-size limit, a killed run and a second writer process (fork)";
POSIX_ONLY_TEST(Faults, WriteFailingPartWayLeavesTheJobAsItWas, needs)
POSIX_ONLY_TEST(Faults, FullDiskLeavesTheJobAsItWas, needs)
POSIX_ONLY_TEST(Faults, RunKilledAtAnyStepLeavesTheNameWhole, needs)
POSIX_ONLY_TEST(Faults, RunInterruptedAtAnyStepCleansUp, needs)

// The second writer on Windows: this process holds the input open from before the run, sharing
// it as any program may, and changes it when the run, right after its copy, asks it to.
HANDLE writer = INVALID_HANDLE_VALUE;
bool appending = false;
std::string changed; // the input's bytes after the change

void change_the_input() {
    DWORD written = 0;
    if (appending) {
        std::string records;
        for (int i = 0; i < 20000; ++i)
            records += "% record " + std::to_string(i) + "\n";
        SetFilePointer(writer, 0, nullptr, FILE_END);
        WriteFile(writer, records.data(), static_cast<DWORD>(records.size()), &written, nullptr);
        changed += records;
        return;
    }
    // The same length, and a modification time that differs only by its last tick.
    FILETIME created, accessed, modified;
    GetFileTime(writer, &created, &accessed, &modified);
    changed[0] = '#';
    SetFilePointer(writer, 0, nullptr, FILE_BEGIN);
    WriteFile(writer, changed.data(), static_cast<DWORD>(changed.size()), &written, nullptr);
    modified.dwLowDateTime += modified.dwLowDateTime != 0xffffffffu ? 1 : -1;
    SetFileTime(writer, nullptr, nullptr, &modified);
}

TEST(Faults, InputChangedDuringTheRunIsKept) {
    for (bool append : {true, false}) {
        SCOPED_TRACE(append ? "append" : "overwrite");
        TempFolder dir{"dotwell"};
        const std::string input = big_document(100);
        dir.Write("a.ps", input);
        appending = append;
        changed = input;
        writer = CreateFileA(dir.PathOf("a.ps").c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        auto r = dotwell_test::run_main_routine(
            dir.path, {"-f", "a.ps"},
            dotwell_test::hooks_acting_at(dotwell::RewriteStep::copied, change_the_input));
        CloseHandle(writer);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "***** Warning: The input a.ps changed while it was rewritten; a.ps is "
                         "left as it was\n");
        EXPECT_TRUE(ReadWholeFile(dir.PathOf("a.ps")) == changed);
        EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});
    }
}
#endif

uint64_t free_space = 0;

TEST(Faults, FreeSpaceBelowTheInputLengthChangesNothing) {
    TempFolder dir{"dotwell"};
    const std::string input = big_document(50);
    dir.Write("a.ps", input);
    dotwell::RunHooks hooks;
    hooks.free_bytes = [] { return free_space; };

    free_space = input.size() - 1;
    auto r = dotwell_test::run_main_routine(dir.path, {"-f", "a.ps", "-l", "133"}, hooks);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\n**** Fatal error: There are fewer than " + std::to_string(input.size()) +
                         " bytes available\n"
                         "                  on your hard disk. Temp copy of file cannot be "
                         "made.\n\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), input);
    EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{"a.ps"});

    free_space = input.size(); // exactly enough
    r = dotwell_test::run_main_routine(dir.path, {"-f", "a.ps"}, hooks);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");

    free_space = uint64_t{5} << 32; // more than 32 bits can count
    r = dotwell_test::run_main_routine(dir.path, {"-f", "a.ps"}, hooks);
    EXPECT_EQ(r.status, 0);
}

#ifndef _WIN32
// A file on another file system than the current directory is rewritten in its own folder,
// where its temporary file lives too.
TEST(Faults, InputOnAnotherFileSystemIsRewrittenInItsFolder) {
    TempFolder dir{"dotwell"};
    std::string shm_dir = "/dev/shm/dotwell-test-" + std::to_string(getpid());
    struct stat here {
    }, there{};
    if (mkdir(shm_dir.c_str(), 0700) != 0 || stat(dir.path.c_str(), &here) != 0 ||
        stat(shm_dir.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
        rmdir(shm_dir.c_str());
        GTEST_SKIP() << "needs /dev/shm on a file system other than " << dir.path.string();
    }
    const std::string input = "%!PS\nshowpage\n", path = shm_dir + "/a.ps";
    WriteWholeFile(path, input);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadWholeFile(path), dotwell_test::head_bytes + "%!PS\r\nshowpage\r\n");
    EXPECT_EQ(dotwell_test::list_dir(shm_dir), std::vector<std::string>{"a.ps"});
    EXPECT_TRUE(dotwell_test::list_dir(dir.path).empty());
    unlink(path.c_str());
    rmdir(shm_dir.c_str());
}
#else
POSIX_ONLY_TEST(Faults, InputOnAnotherFileSystemIsRewrittenInItsFolder,
                "a second file system at /dev/shm")
#endif

} // namespace
