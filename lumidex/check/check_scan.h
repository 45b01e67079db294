// The reading step of the check for one file: the job library's one reading of the document,
// the same the scripting modes print from. All the reading of a file happens there; what the
// check concludes from it is computed apart.
#pragma once

#include <string>

#include "lumidex/script/named_reading.h"

using CheckScan = NamedReading;

// The path "-" reads standard input.
CheckScan ScanForCheck(const std::string& path);

// Whether a file may provide fonts to the run (a packed font, a font in ASCII, an exit-server
// job), told from its header alone: the folder of a file named alone is looked through so.
bool MayProvideFonts(const std::string& path);
