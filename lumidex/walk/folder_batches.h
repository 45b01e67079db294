// The files of a folder walk gathered into batches of whole folders, so that small folders are
// scanned together; the walk may run on a thread of its own, reading the next folders while
// the batch before them is scanned.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lumidex/walk/file_system.h"
#include "lumidex/walk/path_list.h"

struct BatchFolder {
    std::string operand;
    std::string failure; // why it could not be read, as WalkPaths says it; empty when it could
    size_t end;          // one past its last file in the batch's list
};

struct FolderBatch {
    std::vector<BatchFolder> folders; // in walk order
    PathList files;                   // their files, whole paths
};

// A batch is handed on once its files are at least files, or its folders folders.
struct BatchLimits {
    size_t files;
    size_t folders;
};

using TakeBatchFn = void (*)(FolderBatch* batch, void* context);

// Walks the operand as VisitFolderTree does and hands each batch to take, in walk order, on the
// calling thread. With ahead, the walk runs on a thread of its own, at most two batches ahead
// (on this thread where none can be started). A std::bad_alloc of the walk passes on to the
// caller after the batches before it are taken; one of take stops the walk and passes on.
void WalkInBatches(const std::string& operand, bool recursive, const FileSystem& fs,
                   BatchLimits limits, bool ahead, TakeBatchFn take, void* context);
