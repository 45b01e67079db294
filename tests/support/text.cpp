// Whole files and line breaks, for comparing what the tests read.
#include "support/text.h"

#include <fstream>
#include <iterator>

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // On a file that did not open, the first iterator already equals the end one, giving an empty
    // string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    // The unnamed stream closes as this statement ends, so a read straight afterwards finds the
    // bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WithoutLineBreaks(std::string text) {
    // "a\r\nb" and "a\nb" both become "ab".
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}
