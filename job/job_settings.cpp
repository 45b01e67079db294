// The job library's process-wide settings and the record they make together.
#include "job/job_settings.h"

int16_t JobCheckDuplicates = JobSettings{}.checkDuplicates;
int16_t JobCountUnknownBytes = JobSettings{}.countUnknownBytes;
int16_t JobNestingLimit = JobSettings{}.nestingLimit;
int16_t JobShowWarnings = JobSettings{}.showWarnings;
int16_t JobStdinByName = JobSettings{}.stdinByName;

JobSettings CurrentJobSettings() {
    JobSettings settings;
    settings.checkDuplicates = JobCheckDuplicates;
    settings.countUnknownBytes = JobCountUnknownBytes;
    settings.nestingLimit = JobNestingLimit;
    settings.showWarnings = JobShowWarnings;
    settings.stdinByName = JobStdinByName;
    return settings; // the newer resource comments and the fonts' names only where a job asks
}
