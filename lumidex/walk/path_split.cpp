// Splitting a path into drive, directory, name and extension with presence flags, joining drive
// and directory again. "\" and "/" both separate; there is no length limit.
#include "lumidex/walk/paths.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    while (!path.empty() && path.front() == ' ')
        path.remove_prefix(1);

    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
        parts.flags |= PATH_DRIVE;
    }

    // From the end: a deep path costs the length of its last name, not of the whole path.
    const std::size_t last_separator = path.find_last_of("\\/");
    std::size_t name_start = last_separator == std::string_view::npos ? 0 : last_separator + 1;
    parts.directory = path.substr(0, name_start);
    std::string_view last = path.substr(name_start);

    // "." and ".." name directories, never a file name with an extension.
    if (last == "." || last == "..") {
        parts.directory.append(last);
        last = {};
    }
    if (!parts.directory.empty()) parts.flags |= PATH_DIRECTORY;

    if (last.find_first_of("*?") != std::string_view::npos) parts.flags |= PATH_WILDCARDS;
    std::size_t dot = last.rfind('.');
    if (dot != std::string_view::npos) {
        parts.extension = last.substr(dot);
        last = last.substr(0, dot);
        parts.flags |= PATH_EXTENSION;
    }
    parts.name = last;
    if (!parts.name.empty()) parts.flags |= PATH_FILENAME;
    return parts;
}

std::string JoinPath(std::string_view drive, std::string_view directory, char separator) {
    std::string joined(drive);
    if (!directory.empty()) {
        joined.append(directory);
        if (!IsSeparator(directory.back())) joined.push_back(separator);
    }
    return joined;
}
