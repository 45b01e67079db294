// Owner, group and mode of the rewritten file: root keeps another user's file that user's, with
// its set-id bits; a user who cannot keep the group is told so and the rewrite goes on.
#include <gtest/gtest.h>

#ifndef _WIN32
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

struct Owned {
    unsigned mode;
    unsigned uid;
    unsigned gid;
};

TEST(Ownership, RootKeepsOwnerGroupAndTheWholeMode) {
    if (!dotwell_test::running_as_root()) GTEST_SKIP() << "needs root to give files away";
    for (const Owned& c :
         {Owned{0600, 12345, 23456}, Owned{02755, 0, 23456}, Owned{04755, 12345, 0},
          Owned{06750, 12345, 23456}, Owned{01644, 12345, 12345}}) {
        TempFolder dir{"dotwell"};
        dir.Write("a.ps", "x\n");
        ASSERT_EQ(chown(dir.PathOf("a.ps").c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(chmod(dir.PathOf("a.ps").c_str(), c.mode), 0);
        auto r = dotwell_test::run_dotwell(dir.path, {"-f", "a.ps"}, [] { umask(022); });
        EXPECT_EQ(r.status, 0) << std::oct << c.mode;
        EXPECT_EQ(r.err, "");
        struct stat st {};
        ASSERT_EQ(stat(dir.PathOf("a.ps").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.uid) << std::oct << c.mode;
        EXPECT_EQ(st.st_gid, c.gid) << std::oct << c.mode;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << c.mode;
        EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), head_bytes + "x\r\n");
    }
}

// The user nobody rewrites its own file of group root, in a folder of its own: the new file can
// only be of nobody's group.
TEST(Ownership, AGroupThatCannotBeKeptIsReportedAndTheRunGoesOn) {
    if (!dotwell_test::running_as_root()) GTEST_SKIP() << "needs root to set up another user";
    using dotwell_test::nobody;
    TempFolder dir{"dotwell"};
    ASSERT_NE(dotwell_test::folder_of_nobody(dir.path, "sub"), "");
    dir.Write("sub/a.ps", "x\n");
    ASSERT_EQ(chown(dir.PathOf("sub/a.ps").c_str(), nobody, 0), 0);
    ASSERT_EQ(chmod(dir.PathOf("sub/a.ps").c_str(), 02640), 0);
    auto r = dotwell_test::run_dotwell_as_nobody(dir.path, {"-f", "sub/a.ps"});
    if (r.status == dotwell_test::not_started) GTEST_SKIP() << "dotwell not reachable by nobody";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "***** Warning: Unable to keep the owner of sub/a.ps (uid 65534, gid 0, mode "
                     "2640): Operation not permitted; the new file has uid 65534, gid 65534, "
                     "mode 0640\n");
    EXPECT_EQ(ReadWholeFile(dir.PathOf("sub/a.ps")), head_bytes + "x\r\n");
    EXPECT_EQ(dotwell_test::list_dir(dir.PathOf("sub")), std::vector<std::string>{"a.ps"});
}
#else
constexpr const char* needs = "owners, groups and set-id bits, as root";
POSIX_ONLY_TEST(Ownership, RootKeepsOwnerGroupAndTheWholeMode, needs)
POSIX_ONLY_TEST(Ownership, AGroupThatCannotBeKeptIsReportedAndTheRunGoesOn, needs)
#endif

} // namespace
