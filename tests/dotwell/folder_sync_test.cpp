// The file's folder is synced after the new file is complete and in place and before the guard
// goes, so that no power loss takes both names: seen through inotify, and where the folder is
// unreadable.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "dotwell/dotwell.h"
#include "support/skip_on_windows.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {
#ifndef _WIN32

using dotwell_test::head_bytes;

// The events queued on a watch of one folder, as "open ." (the folder itself), "open NAME",
// "written NAME" (closed after writing) and "delete NAME".
std::vector<std::string> queued_events(int watch_fd) {
    std::vector<std::string> events;
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        ssize_t n = read(watch_fd, buffer, sizeof buffer);
        if (n <= 0) return events;
        for (char* p = buffer; p < buffer + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            std::string name = e->len > 0 ? std::string(e->name) : ".";
            if (e->mask & IN_OPEN) events.push_back("open " + name);
            if (e->mask & IN_CLOSE_WRITE) events.push_back("written " + name);
            if (e->mask & IN_DELETE) events.push_back("delete " + name);
            p += sizeof(inotify_event) + e->len;
        }
    }
}

TEST(FolderSync, TheFolderIsOpenedBetweenTheNewFileAndTheDeletion) {
    TempFolder dir{"dotwell"};
    mkdir(dir.PathOf("sub").c_str(), 0755);
    dir.Write("sub/a.ps", "x\n");
    int watch_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch_fd, 0);
    ASSERT_GE(inotify_add_watch(watch_fd, dir.PathOf("sub").c_str(),
                                IN_OPEN | IN_CLOSE_WRITE | IN_DELETE),
              0);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "sub/a.ps"});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> events = queued_events(watch_fd);
    close(watch_fd);
    std::vector<std::string> steps; // the new file done, the folder opened, the deletion
    for (const std::string& e : events)
        if (e == "written $DOTWELL.NEW" || e == "open ." || e == "delete $DOTWELL.$$$")
            steps.push_back(e);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"written $DOTWELL.NEW", "open .", "delete $DOTWELL.$$$"}))
        << testing::PrintToString(events);
}

// A folder with write and search permission alone cannot be opened for its sync: the run syncs
// the whole file system instead and ends as usual.
TEST(FolderSync, AFolderThatCannotBeReadIsSyncedAnotherWay) {
    if (!dotwell_test::running_as_root()) GTEST_SKIP() << "needs root to set up another user";
    const unsigned nobody = 65534;
    TempFolder dir{"dotwell"};
    chmod(dir.path.c_str(), 0755);
    mkdir(dir.PathOf("drop").c_str(), 0755);
    dir.Write("drop/a.ps", "x\n");
    ASSERT_EQ(chown(dir.PathOf("drop/a.ps").c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(dir.PathOf("drop").c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(dir.PathOf("drop").c_str(), 0333), 0);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "drop/a.ps"},
                                       [] { dotwell_test::become_user(nobody, nobody); });
    if (r.status == dotwell_test::not_started) GTEST_SKIP() << "dotwell not reachable by nobody";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("drop/a.ps")), head_bytes + "x\r\n");
    EXPECT_EQ(dotwell_test::list_dir(dir.PathOf("drop")), std::vector<std::string>{"a.ps"});
}
#else
constexpr const char* needs = "inotify, and folder permissions for another user";
POSIX_ONLY_TEST(FolderSync, TheFolderIsOpenedBetweenTheNewFileAndTheDeletion, needs)
POSIX_ONLY_TEST(FolderSync, AFolderThatCannotBeReadIsSyncedAnotherWay, needs)
#endif

} // namespace
