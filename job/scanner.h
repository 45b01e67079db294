// The job scanner: opens a job on a path, reads its files and fills the job's records.
#pragma once

#include <cstdio>

#include "job/job_records.h"

// Opens a job on path with the settings, reads its files and returns the filled job, or NULL when
// the job could not be opened or a record could not be made. Warnings and the open failure go to
// out, the record failure to err.
Job* ScanJobTo(const char* path, const JobSettings& settings, FILE* out, FILE* err);
// The same, reading every line of a file and tokenising it: the reference that ScanJobTo, which
// looks only at the lines that begin with '%', must match in every record, size and warning.
Job* ScanJobLineByLineTo(const char* path, const JobSettings& settings, FILE* out, FILE* err);
// The same with the process-wide settings.
Job* ScanJobTo(const char* path, FILE* out, FILE* err);
// The same printing to standard output and standard error.
Job* ScanJob(const char* path);
