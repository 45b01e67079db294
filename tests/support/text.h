// Bytes and text as the tests compare them: a whole file read as it is, and text without its
// line breaks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Every byte of the file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Makes the file hold exactly these bytes, wherever it is (TempFolder::Write for its own files).
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
// The text with every CR and LF taken out.
std::string WithoutLineBreaks(std::string text);
