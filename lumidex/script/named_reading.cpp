// The reading of a named file, with standard input by its operand and the system's reason.
#include "lumidex/script/named_reading.h"

#include "job/job_errors.h"
#include "lumidex/operand_run.h"
#include "lumidex/scan_ahead.h"

NamedReading ReadNamedDocument(const std::string& path) {
    // Read straight into its place: a reading's code tables are kilobytes, not to be copied.
    NamedReading named{
        NamesStandardInput(path) ? ReadStandardInputDocument() : ReadDocument(path.c_str()), {}};
    // Asked on the thread that read, before it opens anything else.
    if (named.reading.error.starts_with(JobErrorName(FileOpenFailure)))
        named.reason = LastFailureReason();
    return named;
}
