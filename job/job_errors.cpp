// The job library's last error and the names of its error codes.
#include <array>
#include <cstddef>

#include "job/job_errors.h"

namespace {

thread_local ErrorCode lastError = NoError; // each thread its own, as each scan runs on one thread

// Indexed by the negated code.
constexpr std::array<const char*, 11> errorNames = {
    "NoError",
    "UndefinedError",
    "MemoryAllocationFailure",
    "FileOpenFailure",
    "FontNotFound",
    "ProcSetNotFound",
    "InternalNameError",
    "InvalidFileType",
    "EndlessParsingLoop",
    "NestingLimitExceeded",
    "UnsupportedFileType",
};

} // namespace

void SetJobError(ErrorCode code) {
    lastError = code;
}

ErrorCode TakeJobError() {
    ErrorCode code = lastError;
    lastError = NoError;
    return code;
}

// A code that no operation sets still gets a printable name, never an out-of-range read.
const char* JobErrorName(ErrorCode code) {
    const int index = -static_cast<int>(code);
    if (index < 0 || index >= static_cast<int>(errorNames.size())) return "UnknownError";
    return errorNames[static_cast<size_t>(index)];
}
