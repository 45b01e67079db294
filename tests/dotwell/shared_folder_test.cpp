// A rewrite in a folder that other users may write: a link or FIFO another user plants at any
// step is never followed or waited on, ACLs and extended attributes stay with the file, and other
// names of the file are told of.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include "dotwell/dotwell.h"
#include "support/find_on_path.h"
#include "support/skip_on_windows.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {
#ifndef _WIN32

using dotwell_test::head_bytes;

using dotwell_test::nobody;

// What another user plants, and where: set before each run, read by the hook in the run's child.
std::string victim;
std::string planted_at; // a path
bool plant_fifo = false;

// A child that is the user nobody replaces the name with a link to the victim, or a FIFO.
void plant_now() {
    pid_t pid = fork();
    if (pid == 0) {
        dotwell_test::become_user(nobody, nobody);
        unlink(planted_at.c_str());
        int made = plant_fifo ? mkfifo(planted_at.c_str(), 0666)
                              : symlink(victim.c_str(), planted_at.c_str());
        _exit(made == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (status != 0) _exit(119);
}

void plant() {
    alarm(10); // a run that waits on a FIFO ends here instead of hanging the test
    plant_now();
}

void only_alarm() {
    alarm(10);
}

struct Victim {
    std::string bytes;
    unsigned uid, gid, mode;
};

Victim look_at(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return {ReadWholeFile(path), st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode & 07777)};
}

TEST(SharedFolder, APlantedLinkOrFifoIsNeverFollowedNorWaitedOn) {
    if (!dotwell_test::running_as_root()) GTEST_SKIP() << "needs root to act as a second user";
    TempFolder safe{"dotwell"};
    victim = safe.Write("victim", "root's own\n");
    chmod(victim.c_str(), 0600);
    const Victim before = look_at(victim);
    const std::string input = "%!PS-Adobe-3.0\nshowpage\n";
    const std::string rewrite = head_bytes + "%!PS-Adobe-3.0\r\nshowpage\r\n";
    for (const char* name : {"a.ps", "$DOTWELL.NEW", "$DOTWELL.$$$"}) {
        for (bool fifo : {false, true}) {
            // Planted before the run (at the guard's step, only a watch), then at each step.
            std::vector<dotwell_test::NamedStep> moments = {
                {dotwell::RewriteStep::guard_made, "before the run"}};
            moments.insert(moments.end(), dotwell_test::every_step.begin(),
                           dotwell_test::every_step.end());
            for (const dotwell_test::NamedStep& at : moments) {
                const bool before_the_run = at.name == moments[0].name;
                SCOPED_TRACE(std::string(name) + (fifo ? ", FIFO, " : ", link, ") + at.name);
                TempFolder dir{"dotwell"};
                chmod(dir.path.c_str(), 0777); // a hot folder: anyone may write, not sticky
                dir.Write("a.ps", input);
                ASSERT_EQ(chown(dir.PathOf("a.ps").c_str(), nobody, nobody), 0);
                chmod(dir.PathOf("a.ps").c_str(), 0666);
                planted_at = dir.PathOf(name);
                plant_fifo = fifo;
                if (before_the_run) plant_now();
                auto r = dotwell_test::run_main_routine(
                    dir.path, {"-f", "a.ps", "-l", "133"},
                    dotwell_test::hooks_acting_at(at.step, before_the_run ? only_alarm : plant));
                EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
                const Victim after = look_at(victim);
                if (after.bytes != before.bytes)
                    WriteWholeFile(victim, before.bytes); // for the next
                EXPECT_EQ(after.bytes, before.bytes);
                EXPECT_EQ(after.uid, before.uid);
                EXPECT_EQ(after.mode, before.mode);
                // The job's name holds a whole file unless the other user replaced it last.
                const bool replaced_last =
                    std::string(name) == "a.ps" &&
                    (before_the_run || at.step == dotwell::RewriteStep::replaced);
                if (!replaced_last) {
                    const std::string now = ReadWholeFile(dir.PathOf("a.ps"));
                    EXPECT_TRUE(now == input || now.starts_with(head_bytes)) << now;
                }
            }
        }
    }
}

// The attributes of a file as name and value.
std::map<std::string, std::string> attributes_of(const std::string& path) {
    std::map<std::string, std::string> found;
    char names[4096];
    ssize_t n = listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        ssize_t length = getxattr(path.c_str(), names + at, value, sizeof value);
        found[names + at] = std::string(value, length > 0 ? static_cast<size_t>(length) : 0);
    }
    return found;
}

std::string run_text(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

// Whether the user nobody can open the file to read.
bool nobody_can_read(const std::string& path) {
    pid_t pid = fork();
    if (pid == 0) {
        dotwell_test::become_user(nobody, nobody);
        _exit(access(path.c_str(), R_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SharedFolder, AclsAndExtendedAttributesStayWithTheFile) {
    if (FindOnPath("setfacl").empty() || FindOnPath("getfacl").empty())
        GTEST_SKIP() << "setfacl not found; install the Debian package acl";
    if (!dotwell_test::running_as_root()) GTEST_SKIP() << "needs root to act as a second user";
    TempFolder dir{"dotwell"};
    chmod(dir.path.c_str(), 0755);
    const std::string path = dir.Write("a.ps", "%!PS\n");
    chmod(path.c_str(), 0644);
    ASSERT_EQ(std::system(("setfacl -m u:65534:--- -m g:staff:rw " + path).c_str()), 0);
    if (setxattr(path.c_str(), "user.origin", "scanner 3", 9, 0) != 0)
        GTEST_SKIP() << "the file system has no user attributes";
    ASSERT_FALSE(nobody_can_read(path));
    const std::string acl = run_text("getfacl -cp " + path);
    const auto attributes = attributes_of(path);
    auto r = dotwell_test::run_dotwell(dir.path, {"-f", "a.ps"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadWholeFile(path), head_bytes + "%!PS\r\n");
    EXPECT_EQ(run_text("getfacl -cp " + path), acl);
    EXPECT_EQ(attributes_of(path), attributes);
    EXPECT_FALSE(nobody_can_read(path));
}

// The user nobody rewrites its own file, which root gave an attribute only root may set.
TEST(SharedFolder, AnAttributeThatCannotBeKeptIsNamed) {
    if (!dotwell_test::running_as_root()) GTEST_SKIP() << "needs root to set up another user";
    TempFolder dir{"dotwell"};
    ASSERT_NE(dotwell_test::folder_of_nobody(dir.path, "sub"), "");
    const std::string path = dir.Write("sub/a.ps", "x\n");
    ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    if (setxattr(path.c_str(), "security.dotwell", "1", 1, 0) != 0 ||
        setxattr(path.c_str(), "user.kept", "yes", 3, 0) != 0)
        GTEST_SKIP() << "the file system has no security and user attributes";
    auto r = dotwell_test::run_dotwell_as_nobody(dir.path, {"-f", "sub/a.ps"});
    if (r.status == dotwell_test::not_started) GTEST_SKIP() << "dotwell not reachable by nobody";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "***** Warning: Unable to keep the extended attributes of sub/a.ps: "
                     "security.dotwell (Operation not permitted)\n");
    EXPECT_EQ(ReadWholeFile(path), head_bytes + "x\r\n");
    EXPECT_EQ(attributes_of(path), (std::map<std::string, std::string>{{"user.kept", "yes"}}));
    EXPECT_EQ(dotwell_test::list_dir(dir.PathOf("sub")), std::vector<std::string>{"a.ps"});
}

TEST(SharedFolder, OtherNamesOfTheFileAreToldOf) {
    struct Case {
        int other_names;
        const char* warning;
    };
    for (const Case& c :
         {Case{1, "***** Warning: a.ps has 1 other name; it keeps the old contents\n"},
          Case{2, "***** Warning: a.ps has 2 other names; they keep the old contents\n"}}) {
        TempFolder dir{"dotwell"};
        dir.Write("a.ps", "x\n");
        for (int i = 0; i < c.other_names; ++i)
            ASSERT_EQ(link(dir.PathOf("a.ps").c_str(), dir.PathOf("b" + std::to_string(i)).c_str()),
                      0);
        auto r = dotwell_test::run_dotwell(dir.path, {"-f", "a.ps"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.warning);
        EXPECT_EQ(ReadWholeFile(dir.PathOf("a.ps")), head_bytes + "x\r\n");
        EXPECT_EQ(ReadWholeFile(dir.PathOf("b0")), "x\n");
    }
}

// Where the guard cannot be a hard link (here the system refuses to let nobody link root's file),
// it is a copy, and the run ends as usual.
TEST(SharedFolder, AGuardThatCannotBeALinkIsACopy) {
    if (!dotwell_test::running_as_root()) GTEST_SKIP() << "needs root to set up another user";
    TempFolder dir{"dotwell"};
    ASSERT_NE(dotwell_test::folder_of_nobody(dir.path, "sub"), "");
    const std::string path = dir.Write("sub/a.ps", "x\n");
    chmod(path.c_str(), 0644);
    auto r = dotwell_test::run_dotwell_as_nobody(dir.path, {"-f", "sub/a.ps"});
    if (r.status == dotwell_test::not_started) GTEST_SKIP() << "dotwell not reachable by nobody";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "***** Warning: Unable to keep the owner of sub/a.ps (uid 0, gid 0, mode "
                     "0644): Operation not permitted; the new file has uid 65534, gid 65534, "
                     "mode 0644\n");
    EXPECT_EQ(ReadWholeFile(path), head_bytes + "x\r\n");
    EXPECT_EQ(dotwell_test::list_dir(dir.PathOf("sub")), std::vector<std::string>{"a.ps"});
}
#else
POSIX_ONLY_TEST(SharedFolder, APlantedLinkOrFifoIsNeverFollowedNorWaitedOn,
                "a second user, symbolic links and FIFOs")
#endif

} // namespace
