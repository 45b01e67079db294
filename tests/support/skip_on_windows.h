// Tests of what only POSIX has (FIFOs, fork, signals, owners, file-size limits, inotify): on
// Windows they skip with the reason, so that the count of tests run stays honest.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "POSIX only: " << (reason)
#else
#define SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif
