// Text written to a C stream whole, NUL bytes and all: how the modes put out what they rendered.
#pragma once

#include <cstdio>
#include <string_view>

inline void Write(FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
}
