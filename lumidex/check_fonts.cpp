// The fonts of the check across files: the run's index of provided fonts, the device's list,
// and which of a job's needed fonts are left missing.
#include "lumidex/check_findings.h"

// Settles where each needed font comes from. AddToFontIndex must have run for the files of the run
// before ResolveFonts is called, because a font not yet indexed is reported as missing. Files are
// indexed in call order, and a later provider of the same name changes nothing.
void AddToFontIndex(const FileCheck& check, FontIndex* index) {
    for (const std::string& font : check.fontsProvided)
        index->emplace(font, check.path); // the first file that provides it stays
}

// An empty list still counts as given, which changes the wording of a missing-font error.
ResidentFonts ParseResidentFonts(std::string_view text) {
    ResidentFonts resident;
    resident.given = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Without a '#', find returns npos and substr keeps the whole line. "\tCourier # mono"
        // ends up as "Courier"; the '\r' among the blanks handles CRLF lists.
        line = line.substr(0, line.find('#'));
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        const std::size_t last = line.find_last_not_of(" \t\r");
        resident.names.emplace(line.substr(first, last - first + 1));
    }
    return resident;
}

void ResolveFonts(FileCheck* check, const FontIndex& index, const ResidentFonts& resident) {
    for (const std::string& font : check->fontsNeeded) {
        // The device is asked first, so a font it holds gets no note even when a file provides it
        // too.
        if (resident.names.contains(font)) continue;
        if (const auto found = index.find(font); found != index.end()) {
            Finding note = MakeFinding(Severity::Note, "font-supplied-by-folder",
                                       "font " + font + " is supplied by " + found->second);
            AddDetail(note, "font", font);
            AddDetail(note, "file", found->second);
            check->findings.push_back(std::move(note));
            continue;
        }
        Finding missing = MakeFinding(
            Severity::Error, "font-missing",
            "font " + font + " is needed but not supplied by the job, the folder" +
                (resident.given ? " or the device" : " or a resident list (none given)"));
        AddDetail(missing, "font", font);
        check->findings.push_back(std::move(missing));
    }
}
