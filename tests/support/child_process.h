// Starting a program as a child process for a test, the same way for both programs' tests: its
// words, the folder it starts in (a path of any length), standard input from a file (the null
// device when none), its output into two files, and a time limit, so that a hang fails the test
// instead of stopping the suite. On POSIX by fork and exec; on Windows, which has no fork, its
// words quoted into one command line as the C runtime splits it again.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChildCommand {
    std::string program;            // empty on POSIX: before_start is the child's whole work
    std::vector<std::string> words; // word 0 included
    std::string folder;             // where the child starts; empty: where the test runs
    std::string input;              // standard input from this file; empty for the null device
    std::string out_path;           // standard output into this file; empty for the null device
    std::string err_path;           // error output into this file; empty for the null device
    int seconds = 20;
    // Called just before the program starts: on POSIX in the child, its streams, folder and time
    // limit set (it may end the child itself with _exit); on Windows in this process, whose
    // environment the child inherits (the caller puts back what it changed).
    std::function<void()> before_start = nullptr;
#ifdef _WIN32
    bool out_through_pipe = false; // standard output a pipe, copied into out_path
    // With out_through_pipe: called with the child's process id once its first output is in
    // the pipe and before any of it is read, while the child runs (it may be waiting on the
    // full pipe then); whether the child still ran after the call goes to ran_through_call.
    std::function<void(unsigned long process_id)> on_first_output = nullptr;
    bool ran_through_call = false;
#endif
};

// The exit status: 128 + 14 (as for SIGALRM) when the time limit ended the child, 128 + the
// signal's number when another signal did, 126 when its streams or folder could not be set, 127
// when the program could not be started (on Windows 127 for both).
int RunChild(ChildCommand& command);

struct ChildRun {
    int status = -1; // as RunChild returns it
    std::string out; // standard output
    std::string err; // error output
};

// RunChild with the output caught in files of a temporary folder of its own and read back.
ChildRun RunCaptured(ChildCommand command);
