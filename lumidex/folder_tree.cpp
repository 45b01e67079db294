// The recursive walk over folders: an explicit stack, so no depth of folders can exhaust the
// program's own stack, and each folder's subfolders read once, after its own files.
#include "lumidex/folder_tree.h"

#include <vector>

#include "lumidex/paths.h"
#include "lumidex/search_record.h"
#include "lumidex/walker.h"
#include "stream/handle.h"

namespace {

// The subfolders of the folder that the operand searches, as operands, in byte order; their
// names too where names is given.
std::vector<std::string> SubfolderOperands(const std::string& operand, const FileSystem& fs,
                                           std::vector<std::string>* names = nullptr) {
    const SearchPlan plan = PlanSearch(operand, fs);
    // The walker appended a mask to a folder named in full: its subfolders are named in full.
    const bool namesFolder = plan.pattern != operand;
    const PathParts parts = SplitPath(plan.pattern);
    const std::string mask = parts.name + parts.extension;
    SearchRecord search;
    std::vector<std::string> operands;
    // A folder that cannot be read holds no subfolders here; its own search says why.
    if (!fs.find_folders(&fs, plan.prefix, &search)) return operands;
    SortSearchMatches(&search);
    for (bool found = StartSearch(&search); found; found = FindNext(&search)) {
        if (names != nullptr) names->push_back(search.found);
        operands.push_back(plan.prefix + search.found +
                           (namesFolder ? std::string() : JoinSeparator(plan.prefix, fs) + mask));
    }
    return operands;
}

// The walk of both visits: the subfolders of a folder read after its visit, or, with
// namesFirst, before it, whether or not the walk goes into them.
template <typename Visit>
void WalkTree(const std::string& operand, bool recursive, bool namesFirst, const FileSystem& fs,
              Visit visit) {
    // Each folder is opened from its parent's descriptor, kept by the scope, so a folder deep
    // down costs what one near the top does.
    const HandleFolderScope scope;
    const bool reads = fs.find_folders != nullptr && (recursive || namesFirst);
    std::vector<std::string> pending = {operand};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        std::vector<std::string> names;
        std::vector<std::string> below;
        if (reads && namesFirst) below = SubfolderOperands(current, fs, &names);
        visit(current, names);
        if (reads && !namesFirst) below = SubfolderOperands(current, fs);
        if (recursive) pending.insert(pending.end(), below.rbegin(), below.rend());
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
