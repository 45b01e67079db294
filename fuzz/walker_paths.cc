// Fuzz target: the walker's handling of a path typed by the user and of the names a directory
// search brings: SplitPath (its parts put together give the path back, its flags say what the
// parts hold), JoinPath, PlanSearch and WalkDirectory over a file system in memory, and
// MatchesWildcard against a table-driven model of the wildcard rule.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "lumidex/walk/file_system.h"
#include "lumidex/walk/paths.h"
#include "lumidex/walk/walker.h"

namespace {

char fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// "*" any run, "?" any one character, letters ignoring case; "X.*" also matches "X" without a dot.
bool glob(std::string_view pattern, std::string_view name) {
    std::vector<char> row(name.size() + 1, 0), next(name.size() + 1);
    row[0] = 1;
    for (char p : pattern) {
        next.assign(name.size() + 1, 0);
        for (size_t n = 0; n <= name.size(); ++n) {
            if (p == '*')
                next[n] = row[n] || (n > 0 && next[n - 1]);
            else if (n > 0)
                next[n] = row[n - 1] && (p == '?' || fold(p) == fold(name[n - 1]));
        }
        row.swap(next);
    }
    return row[name.size()];
}

bool model_matches(std::string_view pattern, std::string_view name) {
    if (glob(pattern, name)) return true;
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos &&
           glob(pattern.substr(0, pattern.size() - 2), name);
}

void check_split(std::string_view path) {
    PathParts parts = SplitPath(path);
    std::string_view trimmed = path.substr(std::min(path.find_first_not_of(' '), path.size()));
    FUZZ_CHECK(parts.drive + parts.directory + parts.name + parts.extension == trimmed);
    FUZZ_CHECK(((parts.flags & PATH_DRIVE) != 0) == !parts.drive.empty());
    FUZZ_CHECK(((parts.flags & PATH_DIRECTORY) != 0) == !parts.directory.empty());
    FUZZ_CHECK(((parts.flags & PATH_FILENAME) != 0) == !parts.name.empty());
    FUZZ_CHECK(((parts.flags & PATH_EXTENSION) != 0) == !parts.extension.empty());
    const std::string last = parts.name + parts.extension;
    FUZZ_CHECK(((parts.flags & PATH_WILDCARDS) != 0) == (last.find_first_of("*?") != last.npos));
    FUZZ_CHECK(last.find_first_of("\\/") == last.npos);
    // The extension begins at the last dot.
    FUZZ_CHECK(parts.extension.empty() ||
               (parts.extension[0] == '.' && parts.extension.find('.', 1) == last.npos));
    std::string joined = JoinPath(parts.drive, parts.directory, '/');
    FUZZ_CHECK(joined.compare(0, parts.drive.size() + parts.directory.size(),
                              parts.drive + parts.directory) == 0);
}

// A file system in memory: one directory whose files are the names the input gives.
struct MemoryTree {
    std::string directory;
    std::vector<std::string> names;
};

PathStatus memory_status(const FileSystem* fs, const std::string& path) {
    auto* tree = static_cast<const MemoryTree*>(fs->data);
    return path == tree->directory ? PathStatus::Directory : PathStatus::NotFound;
}

bool memory_find_first(const FileSystem* fs, const std::string& pattern, SearchRecord* record) {
    auto* tree = static_cast<const MemoryTree*>(fs->data);
    std::string_view mask = pattern;
    size_t cut = mask.find_last_of("\\/");
    if (cut != mask.npos) mask.remove_prefix(cut + 1);
    for (const std::string& name : tree->names)
        if (MatchesWildcard(mask, name)) AddSearchMatch(record, name);
    SortSearchMatches(record);
    return StartSearch(record);
}

bool memory_current_directory(const FileSystem*, std::string* path, std::string*) {
    path->assign(1, '/');
    return true;
}

struct WalkSeen {
    std::string prefix;
    std::vector<std::string> paths;
};

int16_t note_path(const std::string& path, void* context) {
    auto* seen = static_cast<WalkSeen*>(context);
    FUZZ_CHECK(path.compare(0, seen->prefix.size(), seen->prefix) == 0);
    seen->paths.push_back(path);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t zero = rest.find('\0');
    std::string_view path = rest.substr(0, zero);
    check_split(path);

    // The names after the path, one per zero byte; matched against the path as a pattern.
    MemoryTree tree;
    tree.directory = flags & 1 ? std::string(path) : std::string();
    for (size_t at = zero; at != rest.npos && at < rest.size();) {
        size_t end = rest.find('\0', at + 1);
        std::string_view name = rest.substr(at + 1, end == rest.npos ? rest.npos : end - at - 1);
        if (!name.empty() && name.find_first_of("\\/") == name.npos) tree.names.emplace_back(name);
        if (path.size() <= 256 && name.size() <= 256)
            FUZZ_CHECK(MatchesWildcard(path, name) == model_matches(path, name));
        at = end;
    }
    FileSystem fs{flags & 2 ? '\\' : '/', memory_status, memory_find_first,
                  memory_current_directory, &tree};
    SearchPlan plan = PlanSearch(path, fs);
    FUZZ_CHECK(plan.pattern.compare(0, path.size(), path) == 0);
    WalkSeen seen{plan.prefix, {}};
    FUZZ_CHECK(WalkDirectory(path, note_path, &seen, fs) == 0);
    FUZZ_CHECK(seen.paths.size() <= tree.names.size());
    return 0;
}
