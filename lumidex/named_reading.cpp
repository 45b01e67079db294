// The reading of a named file, with standard input by its operand and the system's reason.
#include "lumidex/named_reading.h"

#include "job/job_errors.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/script_options.h"

NamedReading ReadNamedDocument(const std::string& path) {
    // Made in place: a reading is large (its counts per code), and a copy of it costs more
    // than the reading of a small file.
    NamedReading named{
        NamesStandardInput(path) ? ReadStandardInputDocument() : ReadDocument(path.c_str()), {}};
    // Asked on the thread that read, before it opens anything else.
    if (named.reading.error.starts_with(JobErrorName(FileOpenFailure)))
        named.reason = LastFailureReason();
    return named;
}
