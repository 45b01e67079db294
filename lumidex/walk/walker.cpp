// The directory walker: turns the path the user gave into a search pattern and a prefix, then
// hands every normal file that the search finds to a callback as prefix plus name.
#include "lumidex/walk/walker.h"
#include "lumidex/walk/paths.h"
#include "lumidex/walk/search_record.h"

char JoinSeparator(std::string_view path, const FileSystem& fs) {
    const size_t last = fs.keeps_path_separator ? path.find_last_of("\\/") : std::string_view::npos;
    return last == std::string_view::npos ? fs.separator : path[last];
}

namespace {

thread_local WalkedFolder* walkedFolder = nullptr;

// The thread's walked folder where it is the one path names on fs.
WalkedFolder* WalkedFolderOf(std::string_view path, const FileSystem& fs) {
    WalkedFolder* walked = walkedFolder;
    if (walked == nullptr || walked->fs != &fs) return nullptr;
    return path == walked->operand || path == walked->plan.pattern ? walked : nullptr;
}

// known: what the path is, where the caller knows it; null to ask the file system.
SearchPlan Plan(std::string_view path, const FileSystem& fs, const PathStatus* known) {
    const char separator = JoinSeparator(path, fs);
    std::string pattern(path);
    PathParts parts = SplitPath(pattern);
    const std::string all_files = "*.*";

    // A directory named in full: search inside it.
    if (!(parts.flags & PATH_WILDCARDS) &&
        (known != nullptr ? *known : fs.status(&fs, pattern)) == PathStatus::Directory) {
        pattern += separator + all_files;
        parts = SplitPath(pattern);
    }
    // A bare drive lists the root of that drive.
    if ((parts.flags & PATH_DRIVE) &&
        !(parts.flags & (PATH_EXTENSION | PATH_FILENAME | PATH_DIRECTORY))) {
        pattern += separator + all_files;
        parts = SplitPath(pattern);
    }
    // A directory without a name, such as one with a closing separator.
    if ((parts.flags & (PATH_DIRECTORY | PATH_DRIVE)) &&
        !(parts.flags & (PATH_EXTENSION | PATH_FILENAME))) {
        pattern += all_files;
        parts = SplitPath(pattern);
    }
    return {pattern, JoinPath(parts.drive, parts.directory, separator)};
}

} // namespace

SearchPlan PlanSearch(std::string_view path, const FileSystem& fs) {
    if (const WalkedFolder* walked = WalkedFolderOf(path, fs)) return walked->plan;
    return Plan(path, fs, nullptr);
}

SearchPlan PlanFolderSearch(std::string_view folder, const FileSystem& fs) {
    constexpr PathStatus directory = PathStatus::Directory;
    return Plan(folder, fs, &directory);
}

WalkedFolderScope::WalkedFolderScope(WalkedFolder* folder) : outer_(walkedFolder) {
    walkedFolder = folder;
}

WalkedFolderScope::~WalkedFolderScope() {
    walkedFolder = outer_;
}

PathList WalkPaths(std::string_view pattern, const FileSystem& fs, std::string* failure) {
    WalkedFolder* walked = WalkedFolderOf(pattern, fs);
    if (walked != nullptr && walked->taken) walked = nullptr;
    SearchPlan plan = walked != nullptr ? walked->plan : Plan(pattern, fs, nullptr);
    SearchRecord search;
    bool found = false;
    if (walked != nullptr) {
        search = std::move(walked->files);
        found = walked->found;
        walked->taken = true;
    } else {
        found = fs.find_first(&fs, plan.pattern, &search);
    }
    if (failure != nullptr) {
        failure->clear();
        if (!search.failure.empty())
            *failure =
                (plan.prefix.empty() ? std::string(".") : plan.prefix) + ": " + search.failure;
    }
    // The search's block of names is the list's, taken over without a copy.
    PathList paths;
    paths.prefix = std::move(plan.prefix);
    if (found) {
        paths.rests = std::move(search.names);
        paths.starts = std::move(search.starts);
    }
    return paths;
}

int16_t WalkDirectory(std::string_view pattern, WalkCallback callback, void* context,
                      const FileSystem& fs, std::string* failure) {
    const PathList paths = WalkPaths(pattern, fs, failure);
    std::string path;
    for (size_t i = 0; i < paths.size(); ++i) {
        paths.PathAt(i, &path);
        const int16_t result = callback(path, context);
        if (result != 0) return result;
    }
    return 0;
}
