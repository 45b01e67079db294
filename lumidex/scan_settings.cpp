// The job library's settings of every scan lumidex makes.
#include "lumidex/scan_settings.h"

JobSettings LumidexJobSettings() {
    JobSettings settings;
    settings.checkDuplicates = 1;
    settings.nestingLimit = 1;
    settings.showWarnings = 0;
    settings.stdinByName = 0;
    return settings;
}
