// The recursive walk over folders: an explicit stack, so no depth of folders can exhaust the
// program's own stack, and each folder's subfolders read once, after its own files.
#include "lumidex/folder_tree.h"

#include <vector>

#include "lumidex/paths.h"
#include "lumidex/search_record.h"
#include "lumidex/walker.h"
#include "stream/handle.h"

namespace {

// The subfolders of the folder that the operand searches, as operands, in byte order.
std::vector<std::string> SubfolderOperands(const std::string& operand, const FileSystem& fs) {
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
    for (bool found = StartSearch(&search); found; found = FindNext(&search))
        operands.push_back(plan.prefix + search.found +
                           (namesFolder ? std::string() : JoinSeparator(plan.prefix, fs) + mask));
    return operands;
}

} // namespace

void VisitFolderTree(const std::string& operand, bool recursive, const FileSystem& fs,
                     FolderVisitFn visit, void* context) {
    // Each folder is opened from its parent's descriptor, kept by the scope, so a folder deep
    // down costs what one near the top does.
    const HandleFolderScope scope;
    std::vector<std::string> pending = {operand};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        visit(current, context);
        if (!recursive || fs.find_folders == nullptr) continue;
        std::vector<std::string> below = SubfolderOperands(current, fs);
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
}
