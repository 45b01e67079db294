// Test helpers of the job library: failing allocator, descriptor count, settings restored.
#include "job_fixtures.h"

#ifdef _WIN32
#include <io.h>
#endif

#include <cstdlib>
#include <filesystem>

#include "job/job_records.h"
#include "job/record_memory.h"

namespace fs = std::filesystem;

namespace {

int failAtNumber = 0;

void* CountingAllocate(std::size_t size) {
    FailingAllocation::made += 1;
    return FailingAllocation::made == failAtNumber ? nullptr : std::malloc(size);
}

} // namespace

int FailingAllocation::made = 0;

// The memory an entry left is let go first, so that the count starts from a thread that keeps none.
FailingAllocation::FailingAllocation(int failAt) {
    FreeSpareFileEntry();
    made = 0;
    failAtNumber = failAt;
    recordAllocate = CountingAllocate;
}

FailingAllocation::~FailingAllocation() {
    recordAllocate = std::malloc;
}

#ifdef _WIN32
// On Windows, the C library's open descriptors, which every open file of the stream library
// has: a file left open is one more.
int OpenDescriptors() {
    int count = 0;
    for (int fd = 0; fd < 2048; ++fd)
        if (_get_osfhandle(fd) != -1) ++count;
    return count;
}
#else
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}
#endif

void JobSettingsTest::TearDown() {
    JobCheckDuplicates = saved_[0];
    JobCountUnknownBytes = saved_[1];
    JobNestingLimit = saved_[2];
    JobShowWarnings = saved_[3];
}
