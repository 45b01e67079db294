// The file's name in a path on Windows, as on DOS: after the last of either separator, or after
// the drive ("C:NAME.PS") when there is none.
#include "lumidex/walk/paths.h"

std::string_view BaseName(std::string_view path) {
    std::size_t last = path.find_last_of("/\\");
    if (last == std::string_view::npos && path.size() >= 2 && path[1] == ':') last = 1;
    return last == std::string_view::npos ? path : path.substr(last + 1);
}
