// The file's name in a path on POSIX, where a backslash may be part of a name: after the last
// "/", or after the last "\" only when the path has no "/".
#include "lumidex/walk/paths.h"

std::string_view BaseName(std::string_view path) {
    std::size_t last = path.rfind('/');
    if (last == std::string_view::npos) last = path.rfind('\\');
    return last == std::string_view::npos ? path : path.substr(last + 1);
}
