// The block of paths that a walk hands over.
#include "lumidex/walk/path_list.h"

void PathList::PathAt(size_t i, std::string* path) const {
    path->assign(prefix);
    path->append(rests.data() + starts[i]);
}

PathList OnePath(std::string_view path) {
    PathList list;
    list.Add(path);
    return list;
}

void PathList::Add(std::string_view rest) {
    starts.push_back(static_cast<uint32_t>(rests.size()));
    rests.append(rest);
    rests.push_back('\0');
}
