// The thread that maps a large file's next windows ahead of the bulk scan, with their pages in
// place, and unmaps the windows the scan has left.
#include "stream/file_window_ahead.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "stream/file_window.h"
#include "stream/window_span.h"

namespace {

// Windows mapped ahead of the one scanned. The thread keeps ahead of the scan while it spins
// between windows; two and three measured the same, and every window counts in the resident
// memory while it is mapped.
constexpr int depth = 2;
// Waking a thread that sleeps took up to a millisecond here, and the scan reads a window in a
// quarter of one: a thread that waits spins this long first (without the spin the thread fell
// behind the scan and the document took longer than without the thread).
constexpr auto spin_time = std::chrono::microseconds(300);

struct Mapped {
    int64_t offset = 0;
    const unsigned char* bytes = nullptr;
    int64_t size = 0;
};

} // namespace

struct WindowAhead {
    std::thread thread;
    std::mutex lock;
    std::condition_variable work;          // the thread waits here
    std::condition_variable ready_changed; // the scan waits here
    int fd = -1;
    int64_t span = 0;
    int64_t length = 0;
    // Guarded by lock.
    std::array<Mapped, depth> ready{}; // prepared windows, in file order
    int ready_count = 0;
    bool preparing = false;               // the window before next is being mapped
    int64_t next = 0;                     // the offset of the next window to prepare
    uint64_t epoch = 0;                   // moved on where the scan leaves the windows prepared
    std::array<Mapped, depth + 2> left{}; // windows to unmap
    int left_count = 0;
    bool scan_waits = false;
    bool stop = false;
    std::atomic<uint32_t> changes{0}; // moved on, under lock, by every change of the above
};

const unsigned char* map_file_bytes(int fd, int64_t offset, int64_t size) {
    void* base = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd,
                      static_cast<off_t>(offset));
    return base == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(base);
}

void unmap_file_bytes(const unsigned char* bytes, int64_t size) {
    if (bytes != nullptr) munmap(const_cast<unsigned char*>(bytes), static_cast<size_t>(size));
}

namespace {

// Maps the window and reads a byte of each page under the guard, so that its pages are in place
// (read from the disk first where they must be). A window that meets a truncation is unmapped:
// the scan then maps it itself and meets the truncation under its own guard.
const unsigned char* prepare(int fd, int64_t offset, int64_t size) {
    const unsigned char* bytes = map_file_bytes(fd, offset, size);
    if (bytes == nullptr) return nullptr;
    FileWindow window;
    window.bytes = bytes;
    window.offset = offset;
    window.size = size;
    window_guard_begin(&window);
    unsigned sum = 0;
    for (int64_t at = 0; at < size; at += 4096) // no page is smaller
        sum += *static_cast<const volatile unsigned char*>(bytes + at);
    static_cast<void>(sum);
    if (window_guard_end() >= 0) {
        unmap_file_bytes(bytes, size);
        return nullptr;
    }
    return bytes;
}

void changed_locked(WindowAhead* ahead) {
    ahead->changes.fetch_add(1, std::memory_order_release);
}

// Waits for a change with the lock let go, up to spin_time, before the caller sleeps.
void spin_for_change(WindowAhead* ahead, std::unique_lock<std::mutex>* hold) {
    const uint32_t seen = ahead->changes.load(std::memory_order_relaxed);
    hold->unlock();
    const auto until = std::chrono::steady_clock::now() + spin_time;
    while (ahead->changes.load(std::memory_order_acquire) == seen &&
           std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }
    hold->lock();
}

// Keeps a window for the thread to unmap; with no room left (never in file order), unmaps it
// at once.
void leave_locked(WindowAhead* ahead, const Mapped& mapped) {
    if (ahead->left_count < static_cast<int>(ahead->left.size()))
        ahead->left[static_cast<size_t>(ahead->left_count++)] = mapped;
    else
        unmap_file_bytes(mapped.bytes, mapped.size);
}

Mapped pop_ready(WindowAhead* ahead) {
    const Mapped head = ahead->ready[0];
    for (int i = 1; i < ahead->ready_count; ++i)
        ahead->ready[static_cast<size_t>(i - 1)] = ahead->ready[static_cast<size_t>(i)];
    ahead->ready_count -= 1;
    return head;
}

void unmap_left(WindowAhead* ahead, std::unique_lock<std::mutex>* hold) {
    std::array<Mapped, depth + 2> left = ahead->left;
    const int count = ahead->left_count;
    ahead->left_count = 0;
    hold->unlock();
    for (int i = 0; i < count; ++i)
        unmap_file_bytes(left[static_cast<size_t>(i)].bytes, left[static_cast<size_t>(i)].size);
    hold->lock();
}

void prepare_windows(WindowAhead* ahead) {
    std::unique_lock<std::mutex> hold(ahead->lock);
    for (;;) {
        const auto has_work = [ahead] {
            return ahead->stop || ahead->left_count > 0 ||
                   (ahead->ready_count < depth && ahead->next < ahead->length);
        };
        if (!has_work()) spin_for_change(ahead, &hold);
        ahead->work.wait(hold, has_work);
        if (ahead->left_count > 0) {
            unmap_left(ahead, &hold);
            continue;
        }
        if (ahead->stop) break;
        const int64_t offset = ahead->next;
        const uint64_t epoch = ahead->epoch;
        ahead->next += file_window_span;
        ahead->preparing = true;
        hold.unlock();
        const int64_t size =
            ahead->span < ahead->length - offset ? ahead->span : ahead->length - offset;
        const unsigned char* bytes = prepare(ahead->fd, offset, size);
        hold.lock();
        ahead->preparing = false;
        const Mapped mapped{offset, bytes, size};
        if (epoch == ahead->epoch)
            ahead->ready[static_cast<size_t>(ahead->ready_count++)] = mapped;
        else
            leave_locked(ahead, mapped);
        changed_locked(ahead);
        if (ahead->scan_waits) ahead->ready_changed.notify_one();
    }
    while (ahead->ready_count > 0)
        leave_locked(ahead, pop_ready(ahead));
    unmap_left(ahead, &hold);
}

} // namespace

WindowAhead* ahead_start(int fd, int64_t next, int64_t span, int64_t length) {
    auto* ahead = new (std::nothrow) WindowAhead;
    if (ahead == nullptr) return nullptr;
    ahead->fd = fd;
    ahead->span = span;
    ahead->length = length;
    ahead->next = next;
    try {
        ahead->thread = std::thread(prepare_windows, ahead);
    } catch (const std::system_error&) {
        delete ahead;
        return nullptr;
    }
    return ahead;
}

const unsigned char* ahead_take(WindowAhead* ahead, int64_t offset, int64_t* size) {
    std::unique_lock<std::mutex> hold(ahead->lock);
    for (;;) {
        while (ahead->ready_count > 0 && ahead->ready[0].offset < offset)
            leave_locked(ahead, pop_ready(ahead));
        if (ahead->ready_count > 0 && ahead->ready[0].offset == offset) {
            const Mapped taken = pop_ready(ahead);
            changed_locked(ahead);
            ahead->work.notify_one();
            *size = taken.size;
            return taken.bytes;
        }
        const bool coming = ahead->ready_count == 0 &&
                            (offset == ahead->next ||
                             (ahead->preparing && offset == ahead->next - file_window_span));
        if (!coming) {
            // The scan went elsewhere: the windows prepared are left, and those after offset
            // prepared instead.
            while (ahead->ready_count > 0)
                leave_locked(ahead, pop_ready(ahead));
            ahead->epoch += 1;
            ahead->next = offset + file_window_span;
            changed_locked(ahead);
            ahead->work.notify_one();
            return nullptr;
        }
        const uint32_t seen = ahead->changes.load(std::memory_order_relaxed);
        spin_for_change(ahead, &hold);
        if (ahead->changes.load(std::memory_order_relaxed) != seen) continue;
        ahead->scan_waits = true;
        ahead->ready_changed.wait(hold);
        ahead->scan_waits = false;
    }
}

void ahead_leave(WindowAhead* ahead, const unsigned char* bytes, int64_t size) {
    if (bytes == nullptr) return;
    const std::lock_guard<std::mutex> hold(ahead->lock);
    leave_locked(ahead, Mapped{0, bytes, size});
    changed_locked(ahead);
    ahead->work.notify_one();
}

void ahead_end(WindowAhead* ahead) {
    {
        const std::lock_guard<std::mutex> hold(ahead->lock);
        ahead->stop = true;
        changed_locked(ahead);
        ahead->work.notify_one();
    }
    ahead->thread.join();
    delete ahead;
}
