// Double-buffered writing on a second thread, with writeback started as the file grows so that
// the final fsync has little left to wait for.
#include "dotwell/file_sink.h"
#include "dotwell/platform.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace dotwell {

namespace {
// What has been written is sent on to the disk in steps of this size.
constexpr uint64_t writeback_step = 8 * 1024 * 1024;
} // namespace

struct FileSink {
    int fd = -1;
    std::unique_ptr<unsigned char[]> buffers[2];
    int filling = 0; // the buffer the copy fills; the other one may be in the writer's hands
    std::mutex lock;
    std::condition_variable changed;
    const unsigned char* pending = nullptr; // handed over and not yet written
    size_t pending_length = 0;
    bool stopping = false;
    int error = 0;
    uint64_t written = 0;
    uint64_t writeback_start = 0;
    std::thread thread;
};

namespace {

void write_handed_over(FileSink& s) {
    std::unique_lock<std::mutex> guard(s.lock);
    for (;;) {
        s.changed.wait(guard, [&] { return s.pending != nullptr || s.stopping; });
        if (s.pending == nullptr) return;
        const unsigned char* bytes = s.pending;
        size_t length = s.pending_length;
        guard.unlock();
        int error = platform::write_all(s.fd, bytes, length);
        if (error == 0) {
            s.written += length;
            if (s.written - s.writeback_start >= writeback_step) {
                platform::start_writeback(s.fd, s.writeback_start, s.written - s.writeback_start);
                s.writeback_start = s.written;
            }
        }
        guard.lock();
        if (s.error == 0) s.error = error;
        s.pending = nullptr;
        s.changed.notify_all();
    }
}

} // namespace

FileSink* open_file_sink(int fd, size_t buffer_size) {
    auto sink = std::make_unique<FileSink>();
    sink->fd = fd;
    sink->buffers[0] = std::make_unique<unsigned char[]>(buffer_size);
    sink->buffers[1] = std::make_unique<unsigned char[]>(buffer_size);
    sink->thread = std::thread(write_handed_over, std::ref(*sink));
    return sink.release();
}

unsigned char* sink_buffer(FileSink& s) {
    return s.buffers[s.filling].get();
}

unsigned char* sink_hand_over(FileSink& s, size_t used) {
    std::unique_lock<std::mutex> guard(s.lock);
    s.changed.wait(guard, [&] { return s.pending == nullptr; });
    if (s.error != 0) return nullptr;
    if (used > 0) {
        s.pending = s.buffers[s.filling].get();
        s.pending_length = used;
        s.filling ^= 1;
        s.changed.notify_all();
    }
    return s.buffers[s.filling].get();
}

int sink_wait(FileSink& s) {
    std::unique_lock<std::mutex> guard(s.lock);
    s.changed.wait(guard, [&] { return s.pending == nullptr; });
    return s.error;
}

void close_file_sink(FileSink* sink) {
    if (sink == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(sink->lock);
        sink->stopping = true;
        sink->changed.notify_all();
    }
    sink->thread.join();
    delete sink;
}

} // namespace dotwell
