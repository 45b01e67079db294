// The folders of a recursive walk: the operand as given, then each subfolder of the folder it
// searches, depth first in byte order of their names, each as the operand that a default run on
// that subfolder would be given ("jobs/sub" for the folder "jobs", "jobs/sub/*.eps" for the
// pattern "jobs/*.eps"). Hidden folders and symbolic links to folders are not entered, so a
// link loop cannot trap the walk.
#pragma once

#include <string>
#include <vector>

#include "lumidex/walk/file_system.h"

using FolderVisitFn = void (*)(const std::string& operand, void* context);

// Visits the operand, and, when recursive, every folder below it.
void VisitFolderTree(const std::string& operand, bool recursive, const FileSystem& fs,
                     FolderVisitFn visit, void* context);

// The same, each folder visited with the names of its subfolders (read once, before the visit,
// whether or not the walk goes into them), in byte order.
using FolderNamesVisitFn = void (*)(const std::string& operand,
                                    const std::vector<std::string>& subfolders, void* context);
void VisitFolderTreeWithNames(const std::string& operand, bool recursive, const FileSystem& fs,
                              FolderNamesVisitFn visit, void* context);

// The walk of VisitFolderTree taken a folder at a time, so that it may begin on one thread and go
// on on another. Each thread that walks it holds a HandleFolderScope while it does, for the
// folders to be opened from their parents.
class FolderWalk {
  public:
    // A folder waiting in the walk: its operand, and whether the walk has read it as a subfolder
    // named in full, so that planning its search need not ask the file system what it is.
    struct Pending {
        std::string operand;
        bool readAsFolder;
    };
    FolderWalk(const std::string& operand, bool recursive, const FileSystem& fs);
    // Visits the next folder; false when none was left.
    bool VisitNext(FolderVisitFn visit, void* context);
    bool Done() const { return pending_.empty(); }

  private:
    const FileSystem* fs_;
    bool recursive_;
    std::vector<Pending> pending_; // the next at the back
};
