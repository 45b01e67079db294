// Test helpers of the job library: a temporary folder for small fixture files, an allocator
// that fails a chosen allocation, the open-descriptor count, and the four settings restored.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "job/job_settings.h"

// A fresh folder under the system's temporary folder, removed with its files at the end.
class FixtureFolder {
  public:
    FixtureFolder();
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    std::string Write(const std::string& name, const std::string& bytes) const; // its path
    std::string Path(const std::string& name) const;

  private:
    std::string root_;
};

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

// A packed binary font: a text segment naming the font, a binary segment, the end segment.
std::string PackedFont(const std::string& fontName, size_t binaryBytes);
