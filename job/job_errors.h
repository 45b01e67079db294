// The job library's errors: its status codes with their printable names, and the library-wide
// last error that a failing operation sets and the one that reports it takes.
#pragma once

#include <cstdint>

enum ErrorCode : int16_t {
    NoError = 0,
    UndefinedError = -1,
    MemoryAllocationFailure = -2,
    FileOpenFailure = -3,
    FontNotFound = -4,
    ProcSetNotFound = -5,
    InternalNameError = -6,
    InvalidFileType = -7,
    EndlessParsingLoop = -8,
    NestingLimitExceeded = -9,
    UnsupportedFileType = -10,
};

void SetJobError(ErrorCode code);
ErrorCode TakeJobError(); // returns the last error and resets it to NoError
// The printable name of a code; "UnknownError" for a code outside 0 to -10.
const char* JobErrorName(ErrorCode code);
