// The job library's process-wide settings, which the front end sets before a job is opened.
#pragma once

#include <cstdint>

extern int16_t JobCheckDuplicates;   // 1: passed to OpenJob by the scanner
extern int16_t JobCountUnknownBytes; // 0: non-zero reads files of unknown kind to their end
extern int16_t JobNestingLimit;      // 15: passed to OpenJob by the scanner
extern int16_t JobShowWarnings;      // 0: non-zero prints the scanner's warnings
// 1: the path "stdin" (any case) reads standard input; 0: every path names a file, as the
// front end wants for names found on disk or given by the user.
extern int16_t JobStdinByName;
