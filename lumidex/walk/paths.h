// Paths as the user types them and as the folder search matches them: splitting into drive,
// directory, name and extension, joining drive and directory, and DOS wildcard matching.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int16_t PATH_WILDCARDS = 1;
constexpr int16_t PATH_EXTENSION = 2;
constexpr int16_t PATH_FILENAME = 4;
constexpr int16_t PATH_DIRECTORY = 8;
constexpr int16_t PATH_DRIVE = 16;

struct PathParts {
    std::string drive;     // letter and colon, or empty
    std::string directory; // through the last separator, or empty
    std::string name;
    std::string extension; // with its dot
    int16_t flags = 0;     // the PATH_ bits
};

PathParts SplitPath(std::string_view path);
// Drive, then directory followed by the separator unless it already ends in one.
std::string JoinPath(std::string_view drive, std::string_view directory, char separator);

// The file's name in a path, by the system's rule (base_name_posix.cpp, base_name_windows.cpp):
// the text after the last separator, or the whole path.
std::string_view BaseName(std::string_view path);

// DOS wildcard matching of one name, ignoring ASCII letter case; "X.*" also matches "X".
bool MatchesWildcard(std::string_view pattern, std::string_view name);
