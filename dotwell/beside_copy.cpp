// Work beside the copy on a thread of its own: the output's writeback is started as the file
// grows, and the input is searched for binary sections right behind the copy while its pages are
// still cached, which then leave the page cache; so that none of it stands in the copy's way and
// the input's last name has little left to free when it goes.
#include "dotwell/rewrite_in_place.h"

#include <chrono>
#include <system_error>

namespace dotwell {

namespace {

// Work is done in steps of this size; the thread looks how far the copy has come this often.
constexpr uint64_t step = 8 * 1024 * 1024;
constexpr auto look_interval = std::chrono::milliseconds(1);

void work_beside(BesideCopy& beside, int input, int output) {
    uint64_t written_back = 0, dropped = 0;
    while (!beside.stop.load(std::memory_order_acquire)) {
        const uint64_t length = platform::file_length(output);
        if (length - written_back >= step) {
            platform::start_writeback(output, written_back, length - written_back);
            written_back = length;
        }
        const uint64_t read = platform::read_offset(input);
        // Windows cannot read at an offset while the copy reads: there the search waits.
        if (platform::reads_at_in_parallel && read - beside.search.offset >= step)
            search_sections(beside.search, input, read);
        if (beside.search.offset - dropped >= step) {
            platform::drop_cached(input, dropped, beside.search.offset - dropped);
            dropped = beside.search.offset;
        }
        std::this_thread::sleep_for(look_interval);
    }
}

} // namespace

bool start_beside_copy(BesideCopy& beside, int input, int output) {
    try {
        beside.thread = std::thread(work_beside, std::ref(beside), input, output);
        return true;
    } catch (const std::system_error&) {
        return false; // no thread to be had: the copy goes on alone
    }
}

void stop_beside_copy(BesideCopy& beside) {
    if (!beside.thread.joinable()) return;
    beside.stop.store(true, std::memory_order_release);
    beside.thread.join();
}

} // namespace dotwell
