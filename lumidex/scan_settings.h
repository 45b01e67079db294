// The job library's settings of every scan lumidex makes, in every mode: the one place they
// are set.
#pragma once

#include "job/job_settings.h"

// A file already finished is not read again, no file is read from inside another, the
// scanner's warnings stay unprinted, and a file named stdin is that file, never the terminal.
JobSettings LumidexJobSettings();
