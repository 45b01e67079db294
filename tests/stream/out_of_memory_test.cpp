// Opening a stream where memory runs out at any one of its allocations: it opens, or it fails
// with the system's ENOMEM as its reason, never with a reason left from before or none. The
// allocations that may fail are the library's nothrow ones, made to fail here one at a time.
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <new>

#include "stream/handle.h"
#include "stream/ps_stream.h"
#include "stream/stream.h"
#include "support/packed_font.h"
#include "test_files.h"

namespace {

std::atomic<int> untilFailure{0}; // the nothrow allocation that fails, counting down; 0: none
std::atomic<int> made{0};         // nothrow allocations since the count was last cleared

} // namespace

// Fails the allocation untilFailure names; every other goes to the usual allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    made.fetch_add(1);
    if (untilFailure.load() > 0 && untilFailure.fetch_sub(1) == 1) return nullptr;
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

TEST(OutOfMemory, AnOpenThatFailsSaysTheSystemsReason) {
    const std::string document = write_temp_file("%!PS-Adobe-3.0\n%%Title: T\nshowpage\n");
    const std::string font = write_temp_file(PackedFont("Memo-Font", 64));
    for (const std::string& path : {document, font}) {
        // How many nothrow allocations an open makes, with none failing.
        made.store(0);
        Stream* whole = ps_open_file(path.c_str());
        ASSERT_NE(whole, nullptr);
        stream_close(whole);
        const int allocations = made.load();
        ASSERT_GT(allocations, 0);
        for (int failing = 1; failing <= allocations + 1; ++failing) {
            SCOPED_TRACE(path + ", allocation " + std::to_string(failing));
            // A failure before this one left its reason: the open must not give it again.
            ASSERT_EQ(ps_open_file("/no/such/folder/file.ps"), nullptr);
            ASSERT_EQ(handle_last_failure(), ENOENT);
            untilFailure.store(failing);
            Stream* stream = ps_open_file(path.c_str());
            const int reason = handle_last_failure();
            untilFailure.store(0);
            if (stream != nullptr)
                stream_close(stream);
            else
                EXPECT_EQ(reason, ENOMEM);
        }
    }
}

} // namespace
