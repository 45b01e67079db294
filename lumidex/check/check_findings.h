// What the check concludes about one file, from what its reading step found and, for the fonts,
// from what the other files of the run and the device provide: plain functions, no reading.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "lumidex/check/check_records.h"
#include "lumidex/script/named_reading.h"

// The file's role, the fonts it provides or still needs, and every finding but the fonts'.
FileVerdict VerdictOfReading(const std::string& path, const NamedReading& named);

// The fonts the font files of a job's folders provide: each name with the first file that
// provides it.
using FontIndex = std::unordered_map<std::string, std::string>;
void AddToFontIndex(const FileVerdict& check, FontIndex* index);

// The fonts the device holds, and how the summary names the device.
struct ResidentFonts {
    std::string device = "base35"; // base35, none, or the list's path
    bool ppd = false;              // the list is a printer description
    std::unordered_set<std::string> names;
};
// The 35 fonts of a PostScript Level 2 device: the device assumed when none is named.
ResidentFonts BaseFonts();
// A font list as a text: names separated by blanks, several a line, each also as "/Name"; '#'
// or '%' to the line's end a comment; a byte order mark ignored. A printer description (its
// first line begins with "*") gives the names of its "*Font NAME:" lines instead.
ResidentFonts ParseResidentFonts(std::string_view text);

// A font-missing error for each needed font that neither the device nor a file of the job's
// folders provides, a note for each that a file provides, and a font-undeclared warning for
// each font asked for by name that neither provides.
void ResolveFonts(FileVerdict* check, const FontIndex& index, const ResidentFonts& resident);
