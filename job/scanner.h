// The job scanner: opens a job on a path, reads its files and fills the job's records.
#pragma once

#include <cstdio>

#include "job/job_records.h"

// Opens a job on path, reads its files and returns the filled job, or NULL when the job could
// not be opened or a record could not be made. Warnings and the open failure go to standard
// output, the record failure to standard error.
Job* ScanJob(const char* path);
// The same, printing to the given streams in place of standard output and standard error.
Job* ScanJobTo(const char* path, FILE* out, FILE* err);
