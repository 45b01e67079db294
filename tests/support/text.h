// Bytes and text as the tests compare them: a whole file read as it is, and text without its
// line breaks.
#pragma once

#include <filesystem>
#include <string>

// Every byte of the file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// The text with every CR and LF taken out.
std::string WithoutLineBreaks(std::string text);
