// A list of paths as one block of bytes: the prefix they share and the rest of each, so that the
// listing of a large folder holds a few bytes a file and no allocation per file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PathList {
    std::string prefix;
    std::string rests;            // each path's rest, followed by a NUL
    std::vector<uint32_t> starts; // where each rest begins, in the list's order

    size_t size() const { return starts.size(); }
    // The whole path of entry i, into path, whose memory is reused.
    void PathAt(size_t i, std::string* path) const;
    // Adds a path: the prefix and rest.
    void Add(std::string_view rest);
};

// The list of one path.
PathList OnePath(std::string_view path);
