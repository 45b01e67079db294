// The directory walker: turns the path the user gave into a search pattern and a prefix, and
// hands every normal file the search finds to a callback.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumidex/walk/file_system.h"
#include "lumidex/walk/path_list.h"
#include "lumidex/walk/search_record.h"

struct SearchPlan {
    std::string pattern; // what the directory search is asked for
    std::string prefix;  // what each found name is appended to
};

SearchPlan PlanSearch(std::string_view path, const FileSystem& fs);
// The same of a path the file system has just said is a folder (a subfolder a walk has read),
// without asking it again.
SearchPlan PlanFolderSearch(std::string_view folder, const FileSystem& fs);

// The separator that joins a name to path: the file system's own, or, where it keeps a path's
// separator, the last one path has (the file system's where it has none).
char JoinSeparator(std::string_view path, const FileSystem& fs);

// Called once per found file with its full path; non-zero ends the walk with that result.
using WalkCallback = int16_t (*)(const std::string& path, void* context);

// Returns 0 when the search ran out of matches, otherwise the callback's first non-zero result.
// When the folder searched exists but cannot be read, failure (if given) receives the folder
// and the reason, as "FOLDER: REASON"; otherwise it is left empty.
int16_t WalkDirectory(std::string_view pattern, WalkCallback callback, void* context,
                      const FileSystem& fs, std::string* failure = nullptr);
// The paths the walk hands over, in its order, all at once: for scanning them ahead. failure as
// for WalkDirectory.
PathList WalkPaths(std::string_view pattern, const FileSystem& fs, std::string* failure = nullptr);

// The folder a walk has just read, while it visits it: PlanSearch and WalkPaths of its operand
// (or of its plan's pattern) on the same file system take the plan and the files read, the
// files once, instead of asking the file system again.
struct WalkedFolder {
    const FileSystem* fs;
    std::string operand;
    SearchPlan plan;
    SearchRecord files; // as find_first left it
    bool found = false; // what find_first returned
    bool taken = false; // the files have gone to a WalkPaths
};

// While one is alive, its folder is the walked folder of the thread; one inside another hides
// it until it ends.
class WalkedFolderScope {
  public:
    explicit WalkedFolderScope(WalkedFolder* folder);
    ~WalkedFolderScope();
    WalkedFolderScope(const WalkedFolderScope&) = delete;
    WalkedFolderScope& operator=(const WalkedFolderScope&) = delete;

  private:
    WalkedFolder* outer_;
};
