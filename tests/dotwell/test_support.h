// Helpers of the dotwell tests: running the program (the built binary, or the main routine in a
// child process) with its output caught, and looking at a folder after a run.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dotwell/dotwell.h"
#include "support/child_process.h"

namespace dotwell_test {

bool exists(const std::string& path);
// Sets or removes an environment variable (for IN_CHILD).
void set_variable(const char* name, const char* value);
void unset_variable(const char* name);
// The names in a directory, sorted.
std::vector<std::string> list_dir(const std::filesystem::path& path);

using RunResult = ChildRun;

// Runs PROGRAM with ARGS (word 0 included) in DIR, standard input from STDIN_PATH (or
// /dev/null), through the tests' one child-process runner with its time limit; IN_CHILD runs in
// the child just before exec (on Windows, in this process just before the start, its changes to
// DOTWELL_PASSWORD undone after). DOTWELL_PASSWORD is unset unless IN_CHILD sets it.
RunResult run_command(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& dir, const std::function<void()>& in_child = {},
                      const std::string& stdin_path = "/dev/null");

// The built dotwell, with word 0 "dotwell".
RunResult run_dotwell(const std::filesystem::path& dir, const std::vector<std::string>& options,
                      const std::function<void()>& in_child = {});

// The main routine in a forked child (on Windows, in this process), with the given hooks.
RunResult run_main_routine(const std::filesystem::path& dir,
                           const std::vector<std::string>& options, const dotwell::RunHooks& hooks);

// Whether the tests run as root, as CI runs them; some tests need it.
bool running_as_root();
// For IN_CHILD, as root: becomes the user UID with the group GID alone.
void become_user(unsigned uid, unsigned gid);
// The user of another's runs, and as root, a folder NAME in DIR that this user owns (DIR itself
// opened for it to pass through); returns the folder's path.
inline constexpr unsigned nobody = 65534;
std::string folder_of_nobody(const std::filesystem::path& dir, const std::string& name);
// The built dotwell run in DIR as the user nobody.
RunResult run_dotwell_as_nobody(const std::filesystem::path& dir,
                                const std::vector<std::string>& options);
// The letters of the longest word a test hands to the built program: past any buffer of its own.
// Windows starts a program with a command line of at most 32767 characters, so fewer there.
#ifdef _WIN32
inline constexpr size_t long_word = 30000;
#else
inline constexpr size_t long_word = 40000;
#endif

// What run_command reports when the program could not be started.
inline constexpr int not_started = 127;

// What every rewrite begins with, as bytes in the file.
extern const std::string head_bytes;

// Every step of a rewrite, with its name for a test's messages.
struct NamedStep {
    dotwell::RewriteStep step;
    const char* name;
};
extern const std::vector<NamedStep> every_step;
// Hooks that call ACTION once the rewrite reaches STEP (the run is in a child, so one at a time).
dotwell::RunHooks hooks_acting_at(dotwell::RewriteStep step, void (*action)());

// The two warnings of a run that finds a leftover guard at TEMP_PATH.
std::string guard_exists_warnings(const std::string& temp_path);

} // namespace dotwell_test
