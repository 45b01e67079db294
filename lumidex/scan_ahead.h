// Scanning the files of a listing ahead on worker threads: each file's scan is handed over in
// the order of the list, as one thread scanning them in turn would hand it over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/scanner.h"
#include "lumidex/walk/path_list.h"

// Turns a file's scan into what it prints, appended to scan->out and scan->err. It runs on the
// thread that scanned the file, so it may read only its arguments; the job is freed after it.
// A non-zero result ends the run after this file.
// index is the file's place in the list.
using RenderFn = int16_t (*)(size_t index, const std::string& path, HeldScan* scan,
                             const void* context);
// Takes a rendered file in list order, on the calling thread: scan->job is null by then.
// rendered is what the render gave; a non-zero result ends the run.
using DeliverFn = int16_t (*)(size_t index, const std::string& path, HeldScan* scan,
                              int16_t rendered, void* context);

struct ScanSteps {
    RenderFn render;
    const void* renderContext;
    DeliverFn deliver;
    void* deliverContext;
    // false: no scan is made and the render reads the file itself (scan->job is null).
    bool scans = true;
    // true: each file costs far more than waking the crew (a thumbnail drawn): any list of
    // two or more files goes to the threads.
    bool costly = false;
};

// The scanner's failure line of a scan that made no job, kept as a value: its error's name and
// what failed, without the line's ending.
std::string HeldScanFailure(const HeldScan& scan);
// Why a scan that made no job could not open or read its file, as the system says it
// ("Permission denied", "not a regular file"); empty when it failed for another cause. Only on
// the thread that scanned it, before that thread opens another file.
std::string HeldScanReason(const HeldScan& scan);
// The same of this thread's last open or read through the stream library that failed.
std::string LastFailureReason();

// The worker threads of a run of the program, started when first needed and kept from one
// list to the next (the folders of a recursive walk), so a list costs no thread's start.
class ScanCrew {
  public:
    explicit ScanCrew(int workers); // 1 or less: every list is scanned on the calling thread
    ~ScanCrew();
    ScanCrew(const ScanCrew&) = delete;
    ScanCrew& operator=(const ScanCrew&) = delete;
    struct State;

  private:
    friend int16_t ScanInOrder(const PathList&, const JobSettings&, ScanCrew*, const ScanSteps&);
    int workers_;
    State* state_ = nullptr; // made with the first list long enough for threads
};

// Scans the files on the crew's threads (none given, a crew of one, or a list too short to be
// worth waking the crew for: on this thread alone),
// rendering each where it was scanned, and delivers them in turn. Files after a stop may have
// been scanned; they are freed unseen. File ids are given in list order, as a scan in turn gives
// them, for jobs of one file each. Returns the first non-zero result of a delivery, or 0.
// Memory that runs out in a scan or a render makes that file one that could not be scanned
// (MemoryAllocationFailure); a std::bad_alloc of a delivery itself passes on to the caller, once
// the workers have stopped.
int16_t ScanInOrder(const PathList& paths, const JobSettings& settings, ScanCrew* crew,
                    const ScanSteps& steps);

// How many threads a listing scans with: the count asked for (a variable's text, may be null)
// when it is a number from 1 to 64, else up to 8, fewer on a machine with fewer processors.
int ScanWorkerCount(const char* asked, unsigned processors);
