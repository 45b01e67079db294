// Scratch files for the stream tests: a private folder per test program, removed at exit, and
// builders for packed fonts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes bytes to a fresh file in the scratch folder and returns its path.
std::string write_temp_file(std::string_view bytes);

// Runs body in a child process whose standard input reads bytes (through a pipe, written in
// pieces of piece bytes); returns body's result, or -1 when the child did not exit normally.
int with_stdin(std::string_view bytes, int piece, int (*body)());

// One segment of a packed font: marker, type, little-endian length, data.
std::string font_segment(uint8_t type, std::string_view data);
std::string font_end_segment();
