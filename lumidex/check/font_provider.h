// The first look at a file of a named file's folder: whether it may provide fonts. The check
// reads each file it checks once, by the job library's one reading (named_reading.h), and
// concludes from that reading apart (check_findings.h).
#pragma once

#include <string>

// Whether a file may provide fonts to the run (a packed font, a font in ASCII, an exit-server
// job), told from its header alone: the folder of a file named alone is looked through so.
bool MayProvideFonts(const std::string& path);
