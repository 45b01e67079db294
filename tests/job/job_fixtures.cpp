// Test helpers of the job library: fixture folder, failing allocator, descriptor count.
#include "job_fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "job/record_memory.h"

namespace fs = std::filesystem;

FixtureFolder::FixtureFolder() {
    std::string pattern = (fs::temp_directory_path() / "job-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    root_ = pattern;
}

FixtureFolder::~FixtureFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string FixtureFolder::Path(const std::string& name) const {
    return root_ + "/" + name;
}

std::string FixtureFolder::Write(const std::string& name, const std::string& bytes) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

namespace {

int failAtNumber = 0;

void* CountingAllocate(std::size_t size) {
    FailingAllocation::made += 1;
    return FailingAllocation::made == failAtNumber ? nullptr : std::malloc(size);
}

} // namespace

int FailingAllocation::made = 0;

FailingAllocation::FailingAllocation(int failAt) {
    made = 0;
    failAtNumber = failAt;
    recordAllocate = CountingAllocate;
}

FailingAllocation::~FailingAllocation() {
    recordAllocate = std::malloc;
}

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void JobSettingsTest::TearDown() {
    JobCheckDuplicates = saved_[0];
    JobCountUnknownBytes = saved_[1];
    JobNestingLimit = saved_[2];
    JobShowWarnings = saved_[3];
}

namespace {

std::string Segment(char type, const std::string& data) {
    std::string segment = {'\x80', type};
    for (int shift = 0; shift < 32; shift += 8)
        segment += static_cast<char>((data.size() >> shift) & 0xff);
    return segment + data;
}

} // namespace

std::string PackedFont(const std::string& fontName, size_t binaryBytes) {
    const std::string text = "%!PS-AdobeFont-1.0: " + fontName + " 001.002\r/FontName /" +
                             fontName + " def\rcurrentfile eexec\r";
    std::string binary;
    for (size_t i = 0; i < binaryBytes; ++i)
        binary += static_cast<char>(i * 37 + 11);
    return Segment(1, text) + Segment(2, binary) + Segment(1, "cleartomark\r") + "\x80\x03";
}
