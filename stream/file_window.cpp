// Mapped windows of a regular file, and the bus-error handler that guards them against a file
// truncated while it is mapped.
#include "stream/file_window.h"

#include <atomic>
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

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

bool window_map(FileWindow* window, int fd, int64_t offset, int64_t span, int64_t length) {
    static const bool guarded = install_guard(); // no mapping without the guard
    window_unmap(window);
    if (!guarded || offset < 0 || span <= 0 || offset >= length) return false;
    const int64_t start = offset & ~static_cast<int64_t>(page_size - 1);
    const int64_t stop = span < length - offset ? offset + span : length;
    const auto size = static_cast<size_t>(stop - start);
    void* base = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
    if (base == MAP_FAILED) return false;
    window->bytes = static_cast<const unsigned char*>(base);
    window->offset = start;
    window->size = stop - start;
    return true;
}

void window_unmap(FileWindow* window) {
    if (window->bytes != nullptr)
        munmap(const_cast<unsigned char*>(window->bytes), static_cast<size_t>(window->size));
    window->bytes = nullptr;
    window->size = 0;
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
