// Starting a program as a child process on Windows, which has no fork: its words quoted into one
// command line as the C runtime splits it again, standard input from a file (NUL when none), its
// output into two files or, where asked, through a pipe, and a time limit.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChildCommand {
    std::string program;
    std::vector<std::string> words; // word 0 included
    std::string folder;             // where the child starts
    std::string input;              // empty for NUL
    std::string out_path;
    std::string err_path;
    bool out_through_pipe = false; // standard output a pipe, copied into out_path
    int seconds = 20;
    // With out_through_pipe: called with the child's process id once its first output is in
    // the pipe and before any of it is read, while the child runs (it may be waiting on the
    // full pipe then); whether the child still ran after the call goes to ran_through_call.
    std::function<void(unsigned long process_id)> on_first_output = nullptr;
    bool ran_through_call = false;
};

// The exit status (ran_through_call set too); 128 + 14 (as for SIGALRM) when the time limit ended
// the child, 127 when it could not be started.
int RunChild(ChildCommand& command);
