// Worker threads that scan the files of a listing ahead, each into a slot of a ring, and
// the handing over of the slots in list order. No buffer is shared between threads: each scan
// runs on one thread with that thread's own buffers, and keeps what it would print.
#include "lumidex/scan_ahead.h"
#include "stream/handle.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// A slot is written by the worker that claimed its file and read by the handing over once
// ready says so; a worker reuses it only after the handing over has moved past it.
struct Slot {
    HeldScan scan; // rendered, its job freed
    int16_t rendered = 0;
    uint16_t lastId = 0; // the last id the scan gave
    std::atomic<int> ready{0};
};

// Waking a thread costs far more than scanning a small file, so nobody is woken for nothing:
// the handing over sleeps on the one slot it waits for, and workers that ran a whole ring ahead
// sleep until it has moved on by half a ring.
struct Run {
    const PathList* paths = nullptr;
    JobSettings settings;
    ScanSteps steps{};
    uint16_t firstId = 0; // the last id given before the run
    size_t ringSize = 0;
    std::unique_ptr<Slot[]> ring;
    std::atomic<size_t> claimed{0};  // files taken by workers
    std::atomic<size_t> handedOn{0}; // files handed over
    std::atomic<bool> stopped{false};
};

int16_t Render(const std::string& path, HeldScan* scan, const ScanSteps& steps) {
    const int16_t rendered = steps.render(path, scan, steps.renderContext);
    DestroyJob(scan->job); // by the thread that made it, whose memory it mostly is
    scan->job = nullptr;
    return rendered;
}

// Waits until the slot of file index is free: the handing over is less than a ring behind.
bool AwaitRoom(Run* run, size_t index) {
    for (;;) {
        const size_t handed = run->handedOn.load(std::memory_order_acquire);
        if (run->stopped.load(std::memory_order_acquire)) return false;
        if (index < handed + run->ringSize) return true;
        run->handedOn.wait(handed, std::memory_order_acquire);
    }
}

void Work(Run* run) {
    const HandleFolderScope scope;
    const size_t count = run->paths->size();
    std::string path;
    for (;;) {
        const size_t index = run->claimed.fetch_add(1, std::memory_order_relaxed);
        if (index >= count || !AwaitRoom(run, index)) return;
        SetLastFileId(static_cast<uint16_t>(run->firstId + index));
        Slot& slot = run->ring[index % run->ringSize];
        run->paths->PathAt(index, &path);
        slot.scan = ScanJobHeld(path.c_str(), run->settings);
        slot.lastId = LastFileId();
        slot.rendered = Render(path, &slot.scan, run->steps);
        slot.ready.store(1, std::memory_order_release);
        slot.ready.notify_one();
    }
}

int16_t ScanInTurn(const PathList& paths, const JobSettings& settings, const ScanSteps& steps) {
    const HandleFolderScope scope;
    std::string path;
    for (size_t i = 0; i < paths.size(); ++i) {
        paths.PathAt(i, &path);
        HeldScan scan = ScanJobHeld(path.c_str(), settings);
        const int16_t rendered = Render(path, &scan, steps);
        const int16_t result = steps.deliver(path, &scan, rendered, steps.deliverContext);
        if (result != 0) return result;
    }
    return 0;
}

} // namespace

int16_t ScanInOrder(const PathList& paths, const JobSettings& settings, int workers,
                    const ScanSteps& steps) {
    if (workers <= 1 || paths.size() <= 1) return ScanInTurn(paths, settings, steps);
    Run run;
    run.paths = &paths;
    run.settings = settings;
    run.steps = steps;
    run.firstId = LastFileId();
    // Jobs are freed where they are rendered, so a slot holds only text, and the ring can be
    // long enough that a worker seldom waits for the handing over.
    run.ringSize = static_cast<size_t>(workers) * 128;
    run.ring = std::make_unique<Slot[]>(run.ringSize);
    std::vector<std::thread> threads;
    const size_t wanted = std::min(static_cast<size_t>(workers), paths.size());
    try {
        while (threads.size() < wanted)
            threads.emplace_back(Work, &run);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those there are do the work; none, and this one does.
        if (threads.empty()) return ScanInTurn(paths, settings, steps);
    }

    int16_t result = 0;
    uint16_t lastId = run.firstId;
    std::string path;
    for (size_t index = 0; index < paths.size() && result == 0; ++index) {
        Slot& slot = run.ring[index % run.ringSize];
        slot.ready.wait(0, std::memory_order_acquire);
        HeldScan scan = std::move(slot.scan);
        const int16_t rendered = slot.rendered;
        lastId = slot.lastId;
        slot.scan = HeldScan{};
        slot.ready.store(0, std::memory_order_relaxed);
        run.handedOn.store(index + 1, std::memory_order_release);
        if ((index + 1) % (run.ringSize / 2) == 0) run.handedOn.notify_all();
        paths.PathAt(index, &path);
        result = steps.deliver(path, &scan, rendered, steps.deliverContext);
    }
    run.stopped.store(true, std::memory_order_release);
    run.handedOn.fetch_add(1, std::memory_order_release); // a change that every sleeper sees
    run.handedOn.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    SetLastFileId(lastId); // where a scan in turn would have left the count
    return result;
}

int ScanWorkerCount(const char* asked, unsigned processors) {
    if (asked != nullptr && *asked != '\0') {
        char* end = nullptr;
        const long n = std::strtol(asked, &end, 10);
        if (*end == '\0' && n >= 1 && n <= 64) return static_cast<int>(n);
    }
    if (processors == 0) return 1;
    return processors < 8 ? static_cast<int>(processors) : 8;
}
