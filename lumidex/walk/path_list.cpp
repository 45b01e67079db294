// The block of paths that a walk hands over.
#include "lumidex/walk/path_list.h"

// The rests may lie in the order a folder gave them and the list in name order, so that each is
// a miss in the cache: the next one is fetched while this one's file is scanned.
void PathList::PathAt(size_t i, std::string* path) const {
    if (i + 1 < starts.size()) __builtin_prefetch(rests.data() + starts[i + 1]);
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
