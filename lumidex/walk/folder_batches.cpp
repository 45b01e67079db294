// Batches of whole folders from a folder walk, handed on in walk order; walking ahead, the walk
// runs on a thread of its own and hands its batches over through a short queue, so that reading
// the folders and sorting their names no longer leaves the scanning threads idle between batches.
#include "lumidex/walk/folder_batches.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "lumidex/walk/folder_tree.h"
#include "lumidex/walk/walker.h"

namespace {

// The batch being gathered, and where it goes once full.
struct Gathering {
    const FileSystem* fs;
    BatchLimits limits;
    TakeBatchFn handOn;
    void* context;
    FolderBatch batch{};
};

void HandOn(Gathering* gathering) {
    gathering->handOn(&gathering->batch, gathering->context);
    gathering->batch = FolderBatch();
}

void GatherFolder(const std::string& operand, void* context) {
    auto* gathering = static_cast<Gathering*>(context);
    FolderBatch& batch = gathering->batch;
    std::string failure;
    const PathList files = WalkPaths(operand, *gathering->fs, &failure);
    std::string path;
    for (size_t i = 0; i < files.size(); ++i) {
        files.PathAt(i, &path);
        batch.files.Add(path);
    }
    batch.folders.push_back({operand, std::move(failure), batch.files.size()});
    if (batch.files.size() >= gathering->limits.files ||
        batch.folders.size() >= gathering->limits.folders)
        HandOn(gathering);
}

void Walk(const std::string& operand, bool recursive, Gathering* gathering) {
    VisitFolderTree(operand, recursive, *gathering->fs, GatherFolder, gathering);
    if (!gathering->batch.folders.empty()) HandOn(gathering);
}

// The walk thread is at most this many batches ahead of the taker: enough that the next batch
// is ready when a scan ends, and the memory held stays a few batches' paths.
constexpr size_t batchesAhead = 2;

// What the walk thread and the taker share.
struct Handoff {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<FolderBatch> ready;
    bool done = false;    // the walk has handed on its last batch, or failed
    bool stopped = false; // the taker takes no more
    std::exception_ptr failure;
};

// Thrown on the walk thread only, to leave the walk once the taker has stopped.
struct WalkStopped {};

void Queue(FolderBatch* batch, void* context) {
    auto* handoff = static_cast<Handoff*>(context);
    {
        std::unique_lock<std::mutex> hold(handoff->lock);
        handoff->changed.wait(
            hold, [handoff] { return handoff->stopped || handoff->ready.size() < batchesAhead; });
        if (handoff->stopped) throw WalkStopped();
        handoff->ready.push_back(std::move(*batch));
    }
    handoff->changed.notify_all();
}

void WalkThread(const std::string* operand, bool recursive, Gathering gathering) {
    auto* handoff = static_cast<Handoff*>(gathering.context);
    std::exception_ptr failure;
    try {
        Walk(*operand, recursive, &gathering);
    } catch (const WalkStopped&) {
    } catch (...) { // memory ran out: said on the taker's thread, after the batches before it
        failure = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> hold(handoff->lock);
        handoff->failure = failure;
        handoff->done = true;
    }
    handoff->changed.notify_all();
}

void TakeQueued(Handoff* handoff, TakeBatchFn take, void* context) {
    for (;;) {
        FolderBatch batch;
        {
            std::unique_lock<std::mutex> hold(handoff->lock);
            handoff->changed.wait(hold,
                                  [handoff] { return !handoff->ready.empty() || handoff->done; });
            if (handoff->ready.empty()) return;
            batch = std::move(handoff->ready.front());
            handoff->ready.pop_front();
        }
        handoff->changed.notify_all();
        take(&batch, context);
    }
}

} // namespace

void WalkInBatches(const std::string& operand, bool recursive, const FileSystem& fs,
                   BatchLimits limits, bool ahead, TakeBatchFn take, void* context) {
    if (!ahead) {
        Gathering gathering{&fs, limits, take, context};
        Walk(operand, recursive, &gathering);
        return;
    }
    Handoff handoff;
    std::thread walker;
    try {
        walker =
            std::thread(WalkThread, &operand, recursive, Gathering{&fs, limits, Queue, &handoff});
    } catch (const std::system_error&) { // no thread to be had: the walk runs here
        WalkInBatches(operand, recursive, fs, limits, false, take, context);
        return;
    }
    try {
        TakeQueued(&handoff, take, context);
    } catch (...) {
        {
            const std::lock_guard<std::mutex> hold(handoff.lock);
            handoff.stopped = true;
        }
        handoff.changed.notify_all();
        walker.join();
        throw;
    }
    walker.join();
    if (handoff.failure) std::rethrow_exception(handoff.failure);
}
