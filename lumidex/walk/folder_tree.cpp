// The recursive walk over folders: an explicit stack, so no depth of folders can exhaust the
// program's own stack, and each folder read once for its files and its subfolders alike.
#include "lumidex/walk/folder_tree.h"

#include <vector>

#include "lumidex/walk/paths.h"
#include "lumidex/walk/search_record.h"
#include "lumidex/walk/walker.h"
#include "stream/handle.h"

namespace {

using PendingFolder = FolderWalk::Pending;

// Reads the folder that walked names once, where the file system can: its files, kept for the
// visit's own search, and its subfolders, in byte order. A folder that cannot be read holds no
// subfolders here; its own search says why.
void ReadFolder(WalkedFolder* walked, const FileSystem& fs, SearchRecord* subfolders) {
    walked->files.subfolders = subfolders;
    walked->found = fs.find_first(&fs, walked->plan.pattern, &walked->files);
    walked->files.subfolders = nullptr;
    if (!walked->files.subfoldersRead && !fs.find_folders(&fs, walked->plan.prefix, subfolders))
        ClearSearch(subfolders);
    SortSearchMatches(subfolders);
}

// The subfolders read, as operands, in byte order; their names too where names is given.
void SubfolderOperands(const std::string& operand, const SearchPlan& plan, const FileSystem& fs,
                       SearchRecord* subfolders, std::vector<PendingFolder>* below,
                       std::vector<std::string>* names) {
    // The walker appended a mask to a folder named in full: its subfolders are named in full.
    const bool namesFolder = plan.pattern != operand;
    const PathParts parts = SplitPath(plan.pattern);
    const std::string mask = parts.name + parts.extension;
    for (bool found = StartSearch(subfolders); found; found = FindNext(subfolders)) {
        if (names != nullptr) names->push_back(subfolders->found);
        below->push_back({plan.prefix + subfolders->found +
                              (namesFolder ? std::string() : JoinSeparator(plan.prefix, fs) + mask),
                          namesFolder});
    }
}

// One folder of the walk of both visits: the next pending one, read once before its visit, its
// files kept for the visit's search and its subfolders left pending after it; with namesFirst,
// the visit is given their names, whether or not the walk goes into them. False when none was
// pending. Each folder is opened from its parent's descriptor where the thread's folder scope
// keeps it, so a folder deep down costs what one near the top does.
template <typename Visit>
bool VisitNextFolder(std::vector<PendingFolder>* pending, bool recursive, bool namesFirst,
                     const FileSystem& fs, Visit visit) {
    if (pending->empty()) return false;
    const bool reads = fs.find_folders != nullptr && (recursive || namesFirst);
    const PendingFolder current = std::move(pending->back());
    pending->pop_back();
    std::vector<std::string> names;
    if (!reads) {
        visit(current.operand, names);
        return true;
    }
    WalkedFolder walked = {&fs,
                           current.operand,
                           current.readAsFolder ? PlanFolderSearch(current.operand, fs)
                                                : PlanSearch(current.operand, fs),
                           {}};
    SearchRecord subfolders;
    ReadFolder(&walked, fs, &subfolders);
    std::vector<PendingFolder> below;
    SubfolderOperands(current.operand, walked.plan, fs, &subfolders, &below,
                      namesFirst ? &names : nullptr);
    {
        const WalkedFolderScope held(&walked);
        visit(current.operand, names);
    }
    if (recursive) pending->insert(pending->end(), below.rbegin(), below.rend());
    return true;
}

template <typename Visit>
void WalkTree(const std::string& operand, bool recursive, bool namesFirst, const FileSystem& fs,
              Visit visit) {
    const HandleFolderScope scope;
    std::vector<PendingFolder> pending = {{operand, false}};
    while (VisitNextFolder(&pending, recursive, namesFirst, fs, visit)) {
    }
}

} // namespace

void VisitFolderTree(const std::string& operand, bool recursive, const FileSystem& fs,
                     FolderVisitFn visit, void* context) {
    WalkTree(operand, recursive, false, fs,
             [&](const std::string& current, const std::vector<std::string>&) {
                 visit(current, context);
             });
}

void VisitFolderTreeWithNames(const std::string& operand, bool recursive, const FileSystem& fs,
                              FolderNamesVisitFn visit, void* context) {
    WalkTree(operand, recursive, true, fs,
             [&](const std::string& current, const std::vector<std::string>& names) {
                 visit(current, names, context);
             });
}

FolderWalk::FolderWalk(const std::string& operand, bool recursive, const FileSystem& fs)
    : fs_(&fs), recursive_(recursive), pending_{{operand, false}} {}

bool FolderWalk::VisitNext(FolderVisitFn visit, void* context) {
    return VisitNextFolder(&pending_, recursive_, false, *fs_,
                           [&](const std::string& current, const std::vector<std::string>&) {
                               visit(current, context);
                           });
}
