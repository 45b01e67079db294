// Starting a program as a child process on Windows, which has no fork: its words quoted into one
// command line as the C runtime splits it again, standard input from a file (NUL when none), its
// output into two files or, where asked, through a pipe, and a time limit.
#pragma once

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
};

// The exit status; 128 + 14 (as for SIGALRM) when the time limit ended the child, 127 when it
// could not be started.
int RunChild(const ChildCommand& command);
