// Driver of the whole-file benchmark: scans one file with ScanJob and prints what it found, so
// that the scan is observable, and the peak resident memory of the process.
#include <sys/resource.h>

#include <cstdio>

#include "job/job.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scan_job_file FILE\n");
        return 2;
    }
    Job* job = ScanJob(argv[1]);
    if (job == nullptr) return 1;
    auto* file = static_cast<FileEntry*>(ListNth(&job->finishedFiles, 0));
    std::printf("records %u, warnings %u, counted size %ld, printed size %ld\n",
                static_cast<unsigned>(ListCount(&job->comments)),
                static_cast<unsigned>(job->warningCount), static_cast<long>(file->countedSize),
                static_cast<long>(job->printedSize));
    DestroyJob(job);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld kB\n", usage.ru_maxrss);
    return 0;
}
