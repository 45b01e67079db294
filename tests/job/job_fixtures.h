// Test helpers of the job library: an allocator that fails a chosen allocation, the
// open-descriptor count, and the four settings restored.
#pragma once

#include <gtest/gtest.h>

#include "job/job_settings.h"

// While alive, the record allocation numbered failAt (1 is the next one) fails; counts all.
class FailingAllocation {
  public:
    explicit FailingAllocation(int failAt);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
    static int made; // allocations asked for since construction
};

int OpenDescriptors();

// Restores the job library's settings after each test.
class JobSettingsTest : public ::testing::Test {
  protected:
    void TearDown() override;
    int16_t saved_[4] = {JobCheckDuplicates, JobCountUnknownBytes, JobNestingLimit,
                         JobShowWarnings};
};
