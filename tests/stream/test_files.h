// Scratch files and standard input for the stream tests: files in a private folder of the test
// program, removed at exit, and a body run with its standard input read from a pipe.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to a fresh file in the scratch folder and returns its path.
std::string write_temp_file(std::string_view bytes);

// Runs body in a child process whose standard input reads bytes (through a pipe, written in
// pieces of piece bytes); returns body's result, or -1 when the child did not exit normally.
int with_stdin(std::string_view bytes, int piece, int (*body)());
// Whether descriptor 0 is still open (no stream closed it).
bool stdin_is_open();
