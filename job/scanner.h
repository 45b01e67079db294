// The job scanner: opens a job on a path, reads its files and fills the job's records.
#pragma once

#include <cstdio>
#include <string>

#include "job/job_records.h"

// Opens a job on path with the settings, reads its files and returns the filled job, or NULL when
// the job could not be opened or a record could not be made. Warnings and the open failure go to
// out, the record failure to err.
Job* ScanJobTo(const char* path, const JobSettings& settings, FILE* out, FILE* err);
// The same, reading every line of a file and tokenising it: the reference that ScanJobTo, which
// looks only at the lines that begin with '%', must match in every record, size and warning.
Job* ScanJobLineByLineTo(const char* path, const JobSettings& settings, FILE* out, FILE* err);
// What a scan would print, kept: for a scan on a worker thread whose words are printed later,
// in their turn.
struct HeldScan {
    Job* job = nullptr;
    std::string out; // what ScanJobTo prints to out
    std::string err; // and to err
};
// Scans as ScanJobTo does, keeping what it would print. Safe on any thread: each thread has its
// own buffers, so scans on different threads never meet.
HeldScan ScanJobHeld(const char* path, const JobSettings& settings);
// The same reading every line, as ScanJobLineByLineTo does.
HeldScan ScanJobLineByLineHeld(const char* path, const JobSettings& settings);
// The same with the process-wide settings.
Job* ScanJobTo(const char* path, FILE* out, FILE* err);
// The same printing to standard output and standard error.
Job* ScanJob(const char* path);
