// Driver of the whole-file benchmark: scans one file with ScanJob and prints what it found, so
// that the scan is observable, and the peak resident memory of the process.
#include <sys/resource.h>

#include <cinttypes>
#include <cstdio>

#include "job/scanner.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scan_job_file FILE\n");
        return 2;
    }
    Job* job = ScanJob(argv[1]);
    if (job == nullptr) return 1;
    auto* file = static_cast<FileEntry*>(ListNth(&job->finishedFiles, 0));
    long records = 0; // the list's own 16-bit count wraps on a large file
    for (ListNode* node = ListNth(&job->comments, 0); node; node = ListNext(&job->comments, node))
        ++records;
    std::printf("records %ld, warnings %u, counted size %" PRId64 ", printed size %" PRId64 "\n",
                records, static_cast<unsigned>(job->warningCount), file->countedSize,
                job->printedSize);
    DestroyJob(job);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld kB\n", usage.ru_maxrss);
    return 0;
}
