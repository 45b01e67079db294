// Worker threads that scan the files of a listing ahead, each into a slot of a ring, and
// the handing over of the slots in list order. No buffer is shared between threads: each scan
// runs on one thread with that thread's own buffers, and keeps what it would print.
#include "lumidex/scan_ahead.h"
#include "job/job_errors.h"
#include "job/job_records.h"
#include "stream/handle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Fewer files than this are scanned on the calling thread alone: waking the crew, and each of
// its workers opening the folder itself, costs more than scanning them (about ten files a
// folder took twice the time of one thread in a recursive walk).
constexpr size_t crewThreshold = 32;

// Threads that sleep until something changes, and the wake-up of those asleep. A waker first
// changes what the sleepers wait on, then looks whether any sleeps: only then does it take the
// lock and wake them, so the common case costs no lock. (The atomics' own wait and notify lose
// wake-ups where several waits share a proxy, as 64-bit ones and every one on Windows do.)
struct Sleepers {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<int> count{0};

    template <typename Ready>
    void SleepUntil(Ready ready) {
        count.fetch_add(1);
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, ready);
        }
        count.fetch_sub(1);
    }
    void WakeAll() {
        if (count.load() == 0) return;
        { const std::lock_guard<std::mutex> hold(lock); }
        changed.notify_all();
    }
};

// A slot is written by the worker that claimed its file and read by the handing over once
// ready says so; a worker reuses it only after the handing over has moved past it.
struct Slot {
    HeldScan scan; // rendered, its job freed
    int16_t rendered = 0;
    uint16_t lastId = 0; // the last id the scan gave
    bool lost = false;   // memory ran out for rendering even the failure: the handing over tries
    std::atomic<int> ready{0};
};

// Waking a thread costs far more than scanning a small file, so nobody is woken for nothing:
// the handing over sleeps only when the slot it waits for is late, and workers that ran a whole
// ring ahead sleep until it has moved on by half a ring.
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
    Sleepers roomWaiters; // workers a whole ring ahead
    Sleepers slotWaiter;  // the handing over, when its slot is late
};

// What a file whose scan or rendering ran out of memory says, in the job library's words: in
// the room the held scan keeps for them where it has it.
void SayOutOfMemory(HeldScan* scan, const char* step) {
    DestroyJob(scan->job);
    scan->job = nullptr;
    scan->out.clear();
    scan->err.clear();
    try {
        scan->err.append(JobErrorName(MemoryAllocationFailure)).append("; ").append(step);
        scan->err.push_back('\n');
    } catch (const std::bad_alloc&) {
    }
}

// Memory that runs out while the file is rendered makes it a file that could not be scanned,
// rendered as such with the job freed. The other threads free their jobs as they go, so that
// small rendering is tried again a while; should it never fit, lost is set and the file has
// rendered as nothing but those words.
int16_t Render(size_t index, const std::string& path, HeldScan* scan, const ScanSteps& steps,
               bool* lost) {
    int16_t rendered = -1;
    *lost = false;
    try {
        rendered = steps.render(index, path, scan, steps.renderContext);
    } catch (const std::bad_alloc&) {
        SayOutOfMemory(scan, "Rendering File");
        for (int tries = 0;; ++tries) {
            try {
                rendered = steps.render(index, path, scan, steps.renderContext);
                break;
            } catch (const std::bad_alloc&) {
                scan->out.clear();
                rendered = -1;
                if (tries == 20) {
                    *lost = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    DestroyJob(scan->job); // by the thread that made it, whose memory it mostly is
    scan->job = nullptr;
    return rendered;
}

// A scan that runs out of memory outside the job library's own checks fails as the library's
// do, so no exception leaves a worker thread.
HeldScan ScanHeld(const std::string& path, const JobSettings& settings) {
    try {
        return ScanJobHeld(path.c_str(), settings);
    } catch (const std::bad_alloc&) {
        HeldScan scan;
        SayOutOfMemory(&scan, "Scanning File");
        return scan;
    }
}

// Waits until the slot of file index is free: the handing over is less than a ring behind.
bool AwaitRoom(Run* run, size_t index) {
    const auto ready = [run, index] {
        return run->stopped.load() || index < run->handedOn.load() + run->ringSize;
    };
    if (!ready()) run->roomWaiters.SleepUntil(ready);
    return !run->stopped.load();
}

// Scans and renders the claimed file into its slot.
void Fill(Run* run, size_t index, std::string* path) {
    SetLastFileId(static_cast<uint16_t>(run->firstId + index));
    Slot& slot = run->ring[index % run->ringSize];
    bool named = true;
    try {
        run->paths->PathAt(index, path);
    } catch (const std::bad_alloc&) {
        named = false;
    }
    if (named) {
        slot.scan = run->steps.scans ? ScanHeld(*path, run->settings) : HeldScan{};
        slot.lastId = LastFileId();
        slot.rendered = Render(index, *path, &slot.scan, run->steps, &slot.lost);
    } else { // not even its name fits: the handing over renders it
        slot.scan = HeldScan{};
        SayOutOfMemory(&slot.scan, "Scanning File");
        slot.lastId = LastFileId();
        slot.rendered = -1;
        slot.lost = true;
    }
    slot.ready.store(1);
    run->slotWaiter.WakeAll();
}

// Scans files of the run until none is left to claim or the run stops.
void Work(Run* run, std::string* path) {
    const size_t count = run->paths->size();
    for (;;) {
        const size_t index = run->claimed.fetch_add(1, std::memory_order_relaxed);
        if (index >= count || !AwaitRoom(run, index)) return;
        Fill(run, index, path);
    }
}

// The handing over, while the slot it waits for is being filled, scans the next file nobody has
// claimed, if it has room for it; false when there is none.
bool HelpOut(Run* run, size_t handing, std::string* path) {
    size_t next = run->claimed.load(std::memory_order_relaxed);
    while (next < run->paths->size() && next < handing + run->ringSize) {
        if (run->claimed.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) {
            Fill(run, next, path);
            return true;
        }
    }
    return false;
}

// A slot being filled is ready within the time of one file's scan, far less than a sleep and a
// wake-up take: spin a while before sleeping.
void AwaitSlot(Run* run, const Slot& slot) {
    for (int spins = 0; spins < 4096; ++spins) {
        if (slot.ready.load(std::memory_order_acquire) != 0) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    run->slotWaiter.SleepUntil([&slot] { return slot.ready.load() != 0; });
}

int16_t ScanInTurn(const PathList& paths, const JobSettings& settings, const ScanSteps& steps) {
    const HandleFolderScope scope;
    std::string path;
    for (size_t i = 0; i < paths.size(); ++i) {
        paths.PathAt(i, &path);
        HeldScan scan = steps.scans ? ScanHeld(path, settings) : HeldScan{};
        bool lost = false;
        const int16_t rendered = Render(i, path, &scan, steps, &lost);
        const int16_t result = steps.deliver(i, path, &scan, rendered, steps.deliverContext);
        if (result != 0) return result;
    }
    return 0;
}

} // namespace

// The crew's threads sleep between lists on the generation, which each list moves on; busy
// counts the workers not yet done with the current list, which must not end before they are.
struct ScanCrew::State {
    std::vector<std::thread> threads;
    std::atomic<Run*> run{nullptr};
    std::atomic<uint64_t> generation{0};
    std::atomic<int> busy{0};
    std::atomic<bool> closing{false};
    Sleepers idle;     // workers between lists
    Sleepers awaiting; // the list's end, for its workers
};

namespace {

void Serve(ScanCrew::State* crew) {
    const HandleFolderScope scope;
    std::string path;
    uint64_t seen = 0;
    for (;;) {
        crew->idle.SleepUntil([crew, seen] { return crew->generation.load() != seen; });
        seen = crew->generation.load();
        if (crew->closing.load()) break;
        Work(crew->run.load(), &path);
        if (crew->busy.fetch_sub(1) == 1) crew->awaiting.WakeAll();
    }
    handle_free_thread_buffer();
    FreeSpareFileEntry();
}

// Starts the crew's threads; none when the system gives none.
ScanCrew::State* StartCrew(int workers) {
    auto* crew = new (std::nothrow) ScanCrew::State;
    if (crew == nullptr) return nullptr;
    try {
        crew->threads.reserve(static_cast<size_t>(workers));
        while (crew->threads.size() < static_cast<size_t>(workers))
            crew->threads.emplace_back(Serve, crew);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those there are do the work.
    } catch (const std::bad_alloc&) {
    }
    return crew;
}

// Delivers the run's files in turn as their slots fill, until the end or a stop.
int16_t Deliver(Run* run) {
    int16_t result = 0;
    uint16_t lastId = run->firstId;
    std::string path;
    for (size_t index = 0; index < run->paths->size() && result == 0; ++index) {
        Slot& slot = run->ring[index % run->ringSize];
        while (slot.ready.load(std::memory_order_acquire) == 0)
            if (!HelpOut(run, index, &path)) AwaitSlot(run, slot);
        HeldScan scan = std::move(slot.scan);
        int16_t rendered = slot.rendered;
        bool lost = slot.lost;
        lastId = slot.lastId;
        slot.scan = HeldScan{};
        slot.ready.store(0, std::memory_order_relaxed);
        run->handedOn.store(index + 1);
        if ((index + 1) % (run->ringSize / 2) == 0) run->roomWaiters.WakeAll();
        run->paths->PathAt(index, &path);
        if (lost) rendered = Render(index, path, &scan, run->steps, &lost);
        result = run->steps.deliver(index, path, &scan, rendered, run->steps.deliverContext);
    }
    SetLastFileId(lastId); // where a scan in turn would have left the count
    return result;
}

} // namespace

ScanCrew::ScanCrew(int workers) : workers_(workers) {}

ScanCrew::~ScanCrew() {
    if (state_ == nullptr) return;
    state_->closing.store(true);
    state_->generation.fetch_add(1);
    state_->idle.WakeAll();
    for (std::thread& thread : state_->threads)
        thread.join();
    delete state_;
}

int16_t ScanInOrder(const PathList& paths, const JobSettings& settings, ScanCrew* crew,
                    const ScanSteps& steps) {
    if (crew == nullptr || crew->workers_ <= 1 || paths.size() < (steps.costly ? 2 : crewThreshold))
        return ScanInTurn(paths, settings, steps);
    if (crew->state_ == nullptr) crew->state_ = StartCrew(crew->workers_);
    ScanCrew::State* state = crew->state_;
    if (state == nullptr || state->threads.empty()) return ScanInTurn(paths, settings, steps);

    Run run;
    run.paths = &paths;
    run.settings = settings;
    run.steps = steps;
    run.firstId = LastFileId();
    // Jobs are freed where they are rendered, so a slot holds only text, and the ring can be
    // long enough that a worker seldom waits for the handing over.
    run.ringSize = std::max<size_t>(2, std::min(state->threads.size() * 128, paths.size()));
    run.ring.reset(new (std::nothrow) Slot[run.ringSize]);
    if (run.ring == nullptr) return ScanInTurn(paths, settings, steps);
    state->busy.store(static_cast<int>(state->threads.size()));
    state->run.store(&run);
    state->generation.fetch_add(1);
    state->idle.WakeAll();

    const HandleFolderScope scope; // for the files the handing over scans itself
    int16_t result = 0;
    bool exhausted = false;
    try {
        result = Deliver(&run);
    } catch (const std::bad_alloc&) {
        exhausted = true; // a delivery ran out of memory: the workers stop before it is said
    }
    run.stopped.store(true);
    run.roomWaiters.WakeAll();
    state->awaiting.SleepUntil([state] { return state->busy.load() == 0; });
    if (exhausted) throw std::bad_alloc();
    return result;
}

std::string HeldScanFailure(const HeldScan& scan) {
    std::string said = scan.out + scan.err;
    while (!said.empty() && (said.back() == '\n' || said.back() == '.'))
        said.pop_back();
    return said.empty() ? "UndefinedError; Scanning" : said;
}

std::string HeldScanReason(const HeldScan& scan) {
    if (scan.job != nullptr || !scan.out.starts_with(JobErrorName(FileOpenFailure))) return "";
    return LastFailureReason();
}

std::string LastFailureReason() {
    const int failure = handle_last_failure();
    return failure != 0 ? std::strerror(failure) : "not a regular file";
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
