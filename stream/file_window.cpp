// Mapped windows of a regular file, the bus-error handler that guards them against a file
// truncated while it is mapped, and the choice of a thread that maps them ahead.
#include "stream/file_window.h"

#include <atomic>
#include <csignal>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "stream/file_window_ahead.h"
#include "stream/window_span.h"

namespace {

// Set once, before the first window is mapped, and only read by the handler.
uintptr_t page_size = 4096;
struct sigaction previous_action;

// The thread's guarded window and the first of its pages that faulted. Constant-initialised
// and of the initial thread-local model, so that the handler reaches them without a call.
[[gnu::tls_model("initial-exec")]] thread_local std::atomic<uintptr_t> guarded_low{0};
[[gnu::tls_model("initial-exec")]] thread_local std::atomic<uintptr_t> guarded_size{0};
[[gnu::tls_model("initial-exec")]] thread_local std::atomic<int64_t> guarded_offset{0};
[[gnu::tls_model("initial-exec")]] thread_local std::atomic<int64_t> first_fault{-1};

uintptr_t whole_pages(uintptr_t size) {
    return (size + page_size - 1) & ~(page_size - 1);
}

// A fault inside the guarded window: zeros take the page's place, so the read is made again and
// completes, and the fault is noted for the scan to redo with read(). Any other fault goes where
// it went before this handler was installed.
void on_bus_error(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    const uintptr_t low = guarded_low.load(std::memory_order_relaxed);
    if (low != 0 && at >= low && at - low < guarded_size.load(std::memory_order_relaxed)) {
        const uintptr_t page = at & ~(page_size - 1);
        void* zeros = mmap(reinterpret_cast<void*>(page), page_size, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            const int64_t offset =
                guarded_offset.load(std::memory_order_relaxed) + static_cast<int64_t>(page - low);
            const int64_t before = first_fault.load(std::memory_order_relaxed);
            if (before < 0 || offset < before) first_fault.store(offset, std::memory_order_relaxed);
            return;
        }
    }
    if ((previous_action.sa_flags & SA_SIGINFO) != 0) {
        previous_action.sa_sigaction(signal, info, context);
    } else if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
        previous_action.sa_handler(signal);
    } else {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(SIGBUS, &fallback, nullptr); // the read, made again, ends the program as before
    }
}

bool install_guard() {
    const long size = sysconf(_SC_PAGESIZE);
    if (size > 0) page_size = static_cast<uintptr_t>(size);
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &previous_action) == 0;
}

} // namespace

namespace {

// The thread that maps windows ahead pays where the page cache holds the file in small pieces (a
// file just written): the scan then took 24 page faults a window here, and the time of the
// document fell from 0.89 to 0.75 of wc -l's. Where it holds large pieces (a file read in from
// the disk) the scan takes 8 to 10, and the thread's wake-ups and the interrupts its unmapping
// sends to the scan's processor cost more than those faults. The first windows of a file read
// in are held in small pieces too (the reading started small), so the count is looked at from
// the eighth window on.
constexpr int32_t ahead_after_windows = 8;
constexpr long ahead_faults_a_window = 16;
std::atomic<bool> ahead_always{false};

// The page faults this thread has taken, or -1 where the system does not count them.
long thread_faults() {
#ifdef RUSAGE_THREAD
    struct rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_minflt + usage.ru_majflt;
#endif
    return -1;
}

// Whether the thread should map the windows after the one at stop: where at least one whole
// window follows and the window before took many faults.
bool wants_ahead(FileWindow* window, int64_t stop, int64_t length) {
    if (length - stop < file_window_span) return false;
    if (ahead_always.load(std::memory_order_relaxed)) return true;
    window->windows += 1;
    if (window->windows < ahead_after_windows - 1) return false;
    const long faults = thread_faults();
    const long before = window->faults_at_map;
    window->faults_at_map = faults;
    return before >= 0 && faults - before > ahead_faults_a_window;
}

} // namespace

void window_ahead_always(bool always) {
    ahead_always.store(always, std::memory_order_relaxed);
}

bool window_map(FileWindow* window, int fd, int64_t offset, int64_t span, int64_t length) {
    static const bool guarded = install_guard(); // no mapping without the guard
    const unsigned char* left = window->bytes;
    const int64_t left_size = window->size;
    window->bytes = nullptr;
    window->size = 0;
    if (!guarded || offset < 0 || span <= 0 || offset >= length) {
        unmap_file_bytes(left, left_size);
        return false;
    }
    const int64_t start = offset & ~static_cast<int64_t>(page_size - 1);
    const int64_t stop = span < length - offset ? offset + span : length;
    const unsigned char* bytes = nullptr;
    if (window->ahead != nullptr) {
        int64_t size = 0;
        bytes = ahead_take(window->ahead, start, &size);
        if (bytes != nullptr && size != stop - start) {
            ahead_leave(window->ahead, bytes, size);
            bytes = nullptr;
        }
        ahead_leave(window->ahead, left, left_size);
    } else {
        unmap_file_bytes(left, left_size);
        if (wants_ahead(window, stop, length))
            window->ahead = ahead_start(fd, start + file_window_span, span, length);
    }
    if (bytes == nullptr) bytes = map_file_bytes(fd, start, stop - start);
    if (bytes == nullptr) return false;
    window->bytes = bytes;
    window->offset = start;
    window->size = stop - start;
    return true;
}

void window_unmap(FileWindow* window) {
    unmap_file_bytes(window->bytes, window->size);
    window->bytes = nullptr;
    window->size = 0;
    if (window->ahead != nullptr) ahead_end(window->ahead);
    window->ahead = nullptr;
}

void window_guard_begin(const FileWindow* window) {
    guarded_offset.store(window->offset, std::memory_order_relaxed);
    guarded_size.store(whole_pages(static_cast<uintptr_t>(window->size)),
                       std::memory_order_relaxed);
    first_fault.store(-1, std::memory_order_relaxed);
    guarded_low.store(reinterpret_cast<uintptr_t>(window->bytes), std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst); // before any read of the window
}

int64_t window_guard_end() {
    std::atomic_signal_fence(std::memory_order_seq_cst); // after every read of the window
    guarded_low.store(0, std::memory_order_relaxed);
    return first_fault.load(std::memory_order_relaxed);
}
