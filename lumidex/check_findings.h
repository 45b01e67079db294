// What the check concludes about one file, from what its reading step found and, for the fonts,
// from what the other files of the run and the device provide: plain functions, no reading.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "lumidex/check_records.h"
#include "lumidex/check_scan.h"

// The file's role, the fonts it provides or still needs, and every finding but the fonts'.
FileCheck CheckOfScan(const std::string& path, const CheckScan& scan);

// The fonts the font files of the run provide: each name with the first file that provides it.
using FontIndex = std::unordered_map<std::string, std::string>;
void AddToFontIndex(const FileCheck& check, FontIndex* index);

// The fonts the device holds; given is false when no list was named, so only the job and the
// run's files count.
struct ResidentFonts {
    bool given = false;
    std::unordered_set<std::string> names;
};
// A font list as a text: one name a line, blanks around it ignored, '#' to the line's end a
// comment, blank lines skipped.
ResidentFonts ParseResidentFonts(std::string_view text);

// A font-missing error for each needed font that neither the device nor a file of the run
// provides, and a note for each that a file of the run provides.
void ResolveFonts(FileCheck* check, const FontIndex& index, const ResidentFonts& resident);
