// Helpers of the dotwell tests: child processes that run the program, and folder listings.
#include "tests/dotwell/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/temp_folder.h"
#include "support/text.h"

namespace dotwell_test {

namespace fs = std::filesystem;

// Every line carries its CR LF explicitly, so this has to be compared with bytes read
// untranslated; tests append the expected body straight after it.
const std::string head_bytes =
    "%------------------------------------------------------------------\r\n"
    "% This file was created using DOTWELL.EXE from Quorvane, Inc.\r\n"
    "%------------------------------------------------------------------\r\n";

const std::vector<NamedStep> every_step = {
    {dotwell::RewriteStep::guard_made, "guard made"},
    {dotwell::RewriteStep::new_file_created, "new file created"},
    {dotwell::RewriteStep::copied, "copied"},
    {dotwell::RewriteStep::synced, "synced"},
    {dotwell::RewriteStep::replaced, "replaced"},
};

namespace {
// The hook's lambda captures nothing and finds its step and action here instead.
dotwell::RewriteStep acting_step;
void (*acting)() = nullptr;
} // namespace

// Each call replaces the pair that hooks returned earlier read too: after one call for copied and
// another for synced, both sets act at synced. ACTION is called without a check, so it must not be
// null.
dotwell::RunHooks hooks_acting_at(dotwell::RewriteStep step, void (*action)()) {
    acting_step = step;
    acting = action;
    dotwell::RunHooks hooks;
    hooks.at_step = [](dotwell::RewriteStep now) {
        if (now == acting_step) acting();
    };
    return hooks;
}

// TEMP_PATH goes in exactly as given, in four places, so pass it spelled the way the program
// prints it; another spelling of the same file does not match.
std::string guard_exists_warnings(const std::string& temp_path) {
    return "***** Warning: Unable to make " + temp_path +
           ": File exists. Nothing was changed.\n"
           "***** Warning: " +
           temp_path +
           " was left by a run that did not finish and may hold the original of the file it "
           "rewrote: if that file is not whole, put it back with mv '" +
           temp_path + "' FILE, else remove " + temp_path + ", then run dotwell again\n";
}

// Looks at the name itself and follows no link, so a symbolic link whose target is gone still
// counts as existing. The error code overload keeps a failed lookup from throwing.
bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// On Windows the system's copy is what a child inherits, and the only one that can hold "".
void set_variable(const char* name, const char* value) {
#ifdef _WIN32
    // _putenv_s takes an empty value as a removal, so "" goes to the system's copy alone.
    if (*value != '\0') _putenv_s(name, value);
    SetEnvironmentVariableA(name, value);
#else
    // The 1 lets the new value replace one already set.
    setenv(name, value, 1);
#endif
}

void unset_variable(const char* name) {
#ifdef _WIN32
    // An empty value is how the C runtime is told to remove a variable.
    _putenv_s(name, "");
    SetEnvironmentVariableA(name, nullptr);
#else
    unsetenv(name);
#endif
}

// Directory iteration has no set order, so sorting is what lets a test compare the result with a
// fixed list. Subfolders are named but not entered, and a folder that cannot be opened throws.
std::vector<std::string> list_dir(const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Builds an argv whose pointers lead into WORDS itself, so WORDS must outlive the result and stay
// unchanged meanwhile. The closing null is what argv[argc] must be; it is not counted, so callers
// take argc from words.size().
std::vector<char*> word_pointers(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

#ifdef _WIN32
// The variable as it was, put back when the run is over.
struct SavedVariable {
    // Only the pointer is kept, so the name must outlive this object, as a literal does.
    const char* name;
    std::string value;
    // Kept apart from the value, so that a variable that was not set is removed again rather than
    // set to "".
    bool was_set;
    explicit SavedVariable(const char* n) : name(n) {
        const char* now = std::getenv(n);
        was_set = now != nullptr;
        value = was_set ? now : "";
    }
    ~SavedVariable() { was_set ? set_variable(name, value.c_str()) : unset_variable(name); }
};

// Moves descriptor FD to the file PATH until it goes.
struct Redirected {
    int fd;
    int saved;
    // SAVED keeps the old target open under another number while FD is pointed at the file; OPENED
    // is then surplus and is closed. Binary mode keeps line endings as written, so a test sees the
    // program's own bytes.
    Redirected(int f, const std::string& path, int flags) : fd(f), saved(_dup(f)) {
        const int opened = _open(path.c_str(), flags | _O_BINARY, 0600);
        _dup2(opened, fd);
        _close(opened);
    }
    ~Redirected() {
        _dup2(saved, fd);
        _close(saved);
    }
};
#endif

} // namespace

#ifdef _WIN32
// The main routine in this process, in DIR, with its standard streams moved to files for the
// run: the hooks inject their faults here as in a child.
RunResult run_main_routine(const std::filesystem::path& dir,
                           const std::vector<std::string>& options,
                           const dotwell::RunHooks& hooks) {
    TempFolder capture("dotwell");
    RunResult result;
    {
        // Locals go in reverse order when this block ends: the streams come back first, the
        // password last. It is saved before the next line removes it.
        SavedVariable password("DOTWELL_PASSWORD");
        unset_variable("DOTWELL_PASSWORD");
        const fs::path before = fs::current_path();
        Redirected in(0, "NUL", _O_RDONLY);
        Redirected out(1, capture.PathOf("out"), _O_WRONLY | _O_CREAT | _O_TRUNC);
        Redirected err(2, capture.PathOf("err"), _O_WRONLY | _O_CREAT | _O_TRUNC);
        fs::current_path(dir);
        std::vector<std::string> words = {"dotwell"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv = word_pointers(words);
        // Runs share this process, so each has to begin its option parsing afresh.
        dotwell::reset_getopt();
        result.status = dotwell::dotwell_main(static_cast<int>(words.size()), argv.data(), hooks);
        fs::current_path(before);
    }
    // Read only after the block above has put the streams back and so closed its descriptors on
    // these files.
    result.out = ReadWholeFile(capture.PathOf("out"));
    result.err = ReadWholeFile(capture.PathOf("err"));
    return result;
}

bool running_as_root() {
    return false;
}

void become_user(unsigned, unsigned) {}

// Makes no folder; the empty path is also what the other variant returns on failure, so one check
// serves callers on both systems.
std::string folder_of_nobody(const std::filesystem::path&, const std::string&) {
    return "";
}
#else
RunResult run_main_routine(const std::filesystem::path& dir,
                           const std::vector<std::string>& options,
                           const dotwell::RunHooks& hooks) {
    ChildCommand command;
    command.folder = dir.string();
    command.before_start = [&] { // the child's whole work: no program to start
        unset_variable("DOTWELL_PASSWORD");
        std::vector<std::string> words = {"dotwell"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv = word_pointers(words);
        dotwell::reset_getopt();
        // Ends the child without the exit handlers and static destructors it copied from the test
        // process. Only the low eight bits of the result reach the parent, so -1 arrives as 255.
        // Whatever a hook changes in memory stays in the child.
        _exit(dotwell::dotwell_main(static_cast<int>(words.size()), argv.data(), hooks));
    };
    return RunCaptured(command);
}

bool running_as_root() {
    return geteuid() == 0;
}

// The user changes last, because setgroups and setgid need the privilege that setuid gives up. Any
// failure ends the child with 122, distinct from not_started, so a test never goes on with root's
// rights.
void become_user(unsigned uid, unsigned gid) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(122);
}

// The steps stop at the first failure and give "". A folder NAME already there counts as one,
// since mkdir refuses it, and chown needs root.
std::string folder_of_nobody(const std::filesystem::path& dir, const std::string& name) {
    const std::string folder = (dir / name).string();
    if (chmod(dir.string().c_str(), 0755) != 0 || mkdir(folder.c_str(), 0755) != 0 ||
        chown(folder.c_str(), nobody, nobody) != 0)
        return "";
    return folder;
}
#endif

// Windows has no fork: there IN_CHILD runs here, before the program starts (it can set the
// variables that the program inherits), and the password it may set is put back after.
RunResult run_command(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& dir, const std::function<void()>& in_child,
                      const std::string& stdin_path) {
#ifdef _WIN32
    SavedVariable password("DOTWELL_PASSWORD");
#endif
    ChildCommand command;
    command.program = program;
    command.words = args;
    command.folder = dir.string();
    // The default is turned into an empty input path here, as /dev/null is no file on Windows.
    command.input = stdin_path == "/dev/null" ? "" : stdin_path;
    command.before_start = [&] {
        // Removed before IN_CHILD runs, so a password that IN_CHILD sets survives while one from
        // the tester's own environment does not.
        unset_variable("DOTWELL_PASSWORD");
        if (in_child) in_child();
    };
    return RunCaptured(command);
}

RunResult run_dotwell(const std::filesystem::path& dir, const std::vector<std::string>& options,
                      const std::function<void()>& in_child) {
    std::vector<std::string> args = {"dotwell"};
    args.insert(args.end(), options.begin(), options.end());
    return run_command(DOTWELL_BINARY, args, dir, in_child);
}

RunResult run_dotwell_as_nobody(const std::filesystem::path& dir,
                                const std::vector<std::string>& options) {
    // Needs root: without it become_user ends the child with 122 before the program starts. On
    // Windows become_user does nothing, and the run keeps the present user.
    return run_dotwell(dir, options, [] { become_user(nobody, nobody); });
}

} // namespace dotwell_test
