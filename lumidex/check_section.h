// Reading a stretch of a file as a PostScript document into a job, for the two layouts the job
// library does not read as one: the PostScript section of a binary EPS file, and a document
// behind a rewriter's head comments (internal to the check).
#pragma once

#include <cstdint>
#include <string>

#include "job/job_records.h"

struct Handle;

struct SectionSpan {
    int64_t start = 0;
    int64_t end = 0; // one past the last byte; the file's end where it comes first
};

// A job with one finished file entry for the stretch, of the kind and version its first line
// gives, its comments recorded as the scanner with the check's settings records them (positions
// counted from the stretch's start, countedSize the bytes of the stretch read). The handle is
// the file's, open; it is left open. NULL when the stretch cannot be read or memory runs out.
Job* ReadSectionJob(Handle* handle, const std::string& path, const SectionSpan& span);
