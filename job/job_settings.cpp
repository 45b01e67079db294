// The job library's process-wide settings and the record they make together.
#include "job/job_settings.h"

int16_t JobCheckDuplicates = JobSettings{}.checkDuplicates;
int16_t JobCountUnknownBytes = JobSettings{}.countUnknownBytes;
int16_t JobNestingLimit = JobSettings{}.nestingLimit;
int16_t JobShowWarnings = JobSettings{}.showWarnings;
int16_t JobStdinByName = JobSettings{}.stdinByName;
int16_t JobResourceComments = JobSettings{}.resourceComments;
int16_t JobGatherResourceNames = JobSettings{}.gatherResourceNames;

JobSettings CurrentJobSettings() {
    return {JobCheckDuplicates, JobCountUnknownBytes, JobNestingLimit,       JobShowWarnings,
            JobStdinByName,     JobResourceComments,  JobGatherResourceNames};
}
