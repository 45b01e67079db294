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
#include "stream/handle.h"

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

// The rest of the walk, and its last batch.
void WalkOn(FolderWalk* walk, Gathering* gathering) {
    while (walk->VisitNext(GatherFolder, gathering)) {
    }
    if (!gathering->batch.folders.empty()) HandOn(gathering);
}

// A walk of more folders than this goes on on a thread of its own.
constexpr size_t foldersInTurn = 16;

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

// The walk and the batch being gathered stay the caller's, which waits for this thread's end.
void WalkThread(FolderWalk* walk, Gathering* gathering) {
    auto* handoff = static_cast<Handoff*>(gathering->context);
    std::exception_ptr failure;
    try {
        const HandleFolderScope scope;
        WalkOn(walk, gathering);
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
    FolderWalk walk(operand, recursive, fs);
    Gathering gathering{&fs, limits, take, context};
    {
        // The first folders are walked here: a walk of a few costs less than a thread's start.
        const HandleFolderScope scope;
        for (size_t visited = 0; ahead && visited < foldersInTurn && !walk.Done(); ++visited)
            walk.VisitNext(GatherFolder, &gathering);
        if (!ahead || walk.Done()) {
            WalkOn(&walk, &gathering);
            return;
        }
    }
    Handoff handoff;
    gathering.handOn = Queue;
    gathering.context = &handoff;
    std::thread walker;
    try {
        walker = std::thread(WalkThread, &walk, &gathering);
    } catch (const std::system_error&) { // no thread to be had: the walk goes on here
        gathering.handOn = take;
        gathering.context = context;
        const HandleFolderScope scope;
        WalkOn(&walk, &gathering);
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
