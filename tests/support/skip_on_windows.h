// Tests of what only POSIX has (FIFOs, fork, signals, owners, file-size limits, inotify): on
// Windows they skip with the reason, so that the count of tests run stays honest.
// - SKIP_ON_WINDOWS(reason), first in a test that builds on both systems;
// - POSIX_ONLY_TEST(Suite, Name, reason), in the #else branch of tests that build on POSIX alone:
//   the test of that name on Windows, which skips saying why.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "POSIX only: " << (reason)
#define POSIX_ONLY_TEST(suite, name, reason)                                                       \
    TEST(suite, name) {                                                                            \
        SKIP_ON_WINDOWS(reason);                                                                   \
    }
#else
#define SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif
