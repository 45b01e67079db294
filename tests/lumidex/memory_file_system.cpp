// The in-memory DOS directory: names compared ignoring case, relative paths resolved against
// the current directory, and the search of mask 0 (no hidden, system, directory or volume).
#include "memory_file_system.h"

#include <algorithm>

#include "lumidex/program.h"
#include "lumidex/walk/paths.h"
#include "support/captured_output.h"

namespace {

// Changes the ASCII letters a to z alone and keeps every other byte, so the comparisons built on
// it do not depend on the locale.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The absolute upper-case form of a path: drive, then a directory starting with "\".
std::string Resolve(const MemoryDirectory& directory, const std::string& path) {
    std::string rest = path;
    std::string drive = directory.current.substr(0, 2);
    // With C:\PS current, "c:letter.ps" splits into "c:" and "letter.ps" and ends as
    // C:\PS\LETTER.PS, while "D:X.PS" becomes D:\X.PS.
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    std::replace(rest.begin(), rest.end(), '/', '\\');
    if (rest.empty() || rest[0] != '\\') {
        // Only the current drive has a current directory other than its root.
        std::string base = Upper(drive) == Upper(directory.current.substr(0, 2))
                               ? directory.current.substr(2)
                               : "\\";
        if (base.back() != '\\') base += '\\';
        rest = base + rest;
    }
    return Upper(drive + rest);
}

// The cast is unchecked: the data pointer must be the one MemoryFileSystem stored.
const MemoryDirectory& Of(const FileSystem* fs) {
    return *static_cast<const MemoryDirectory*>(fs->data);
}

PathStatus MemoryStatus(const FileSystem* fs, const std::string& path) {
    if (path.empty() || IsSeparator(path.back())) return PathStatus::NotFound;
    std::string wanted = Resolve(Of(fs), path);
    for (const MemoryEntry& entry : Of(fs).entries) {
        if (entry.path != wanted) continue;
        if (entry.attributes & DOS_DIRECTORY) return PathStatus::Directory;
        if (entry.attributes & DOS_DEVICE) return PathStatus::Device;
        return PathStatus::RegularFile;
    }
    return PathStatus::NotFound;
}

bool MemoryFindFirst(const FileSystem* fs, const std::string& pattern, SearchRecord* record) {
    auto* directory = static_cast<MemoryDirectory*>(fs->data);
    // Recorded as given and before any check, so a search that fails below is also in the list.
    directory->searches.push_back(pattern);
    ClearSearch(record);

    std::size_t split = pattern.find_last_of("\\/");
    std::size_t mask_start = split == std::string::npos ? 0 : split + 1;
    // "C:\PS\*.EPS" splits at index 5 into "C:\PS\" and "*.EPS"; "D:*.PS" has no separator, so its
    // mask starts after the colon.
    if (split == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') mask_start = 2;
    std::string folder = Resolve(*directory, pattern.substr(0, mask_start));
    if (folder.back() != '\\') folder += '\\';
    std::string mask = pattern.substr(mask_start);
    for (const std::string& unreadable : directory->unreadable)
        if (folder == unreadable + '\\') {
            FailSearch(record, "Permission denied");
            return false;
        }

    // Read-only is not among these bits, so such files are still found.
    constexpr uint8_t excluded = DOS_HIDDEN | DOS_SYSTEM | DOS_DIRECTORY | DOS_VOLUME | DOS_DEVICE;
    for (const MemoryEntry& entry : directory->entries) {
        std::size_t last = entry.path.rfind('\\');
        // The entry's whole folder part must equal the folder, which keeps deeper files out:
        // C:\PS\SUB\X.PS has "C:\PS\SUB\", not "C:\PS\".
        if (entry.path.compare(0, last + 1, folder) != 0 || last + 1 != folder.size()) continue;
        std::string name = entry.path.substr(last + 1);
        if ((entry.attributes & excluded) || !MatchesWildcard(mask, name)) continue;
        AddSearchMatch(record, name);
    }
    return StartSearch(record);
}

// The folders directly inside a folder, neither hidden nor system, in the tree's order.
bool MemoryFindFolders(const FileSystem* fs, const std::string& folder, SearchRecord* record) {
    // Unlike the file search, this one neither records the request nor consults the unreadable
    // folders.
    ClearSearch(record);
    std::string parent = Resolve(Of(fs), folder);
    if (parent.back() != '\\') parent += '\\';
    for (const MemoryEntry& entry : Of(fs).entries) {
        const std::size_t last = entry.path.rfind('\\');
        if (last + 1 != parent.size() || entry.path.compare(0, last + 1, parent) != 0) continue;
        if ((entry.attributes & DOS_DIRECTORY) && !(entry.attributes & (DOS_HIDDEN | DOS_SYSTEM)))
            AddSearchMatch(record, entry.path.substr(last + 1));
    }
    return StartSearch(record);
}

// Cannot fail, so the last parameter stays unnamed and untouched.
bool MemoryCurrentDirectory(const FileSystem* fs, std::string* path, std::string*) {
    *path = Of(fs).current;
    return true;
}

} // namespace

FileSystem MemoryFileSystem(MemoryDirectory* directory) {
    return {'\\',      MemoryStatus,     MemoryFindFirst, MemoryCurrentDirectory,
            directory, MemoryFindFolders};
}

// The tree is taken by value: the searches collect in this copy, which outlives the run, and the
// caller's tree stays as it was.
TreeRun RunLumidexOnTree(MemoryDirectory tree, const std::vector<std::string>& args) {
    const FileSystem fs = MemoryFileSystem(&tree);
    CapturedOutput out;
    CapturedOutput err;
    const int status = RunLumidex(args, fs, {out.File(), err.File()});
    return {status, out.Text(), err.Text(), tree.searches};
}
