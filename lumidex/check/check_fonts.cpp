// The fonts of the check across files: the index of the fonts a job's folders provide, the
// device's fonts, and which of a document's fonts are left missing.
#include <algorithm>
#include <array>

#include "lumidex/check/check_findings.h"
#include "stream/byte_values.h"

namespace {

// Gathers font names into a set for the device and a map for the job's folders, then compares a
// document's fonts with both. BaseFonts and ParseResidentFonts each build the device's set, the
// second by cutting a text into lines and handing them to one of two line readers. AddToFontIndex
// fills the map from one checked file at a time, so the files that should count must be added
// before ResolveFonts reads it. ResolveFonts appends its conclusions to the file's findings. Names
// must match exactly, including upper and lower case.
constexpr std::array<const char*, 35> baseFontNames = {"AvantGarde-Book",
                                                       "AvantGarde-BookOblique",
                                                       "AvantGarde-Demi",
                                                       "AvantGarde-DemiOblique",
                                                       "Bookman-Demi",
                                                       "Bookman-DemiItalic",
                                                       "Bookman-Light",
                                                       "Bookman-LightItalic",
                                                       "Courier",
                                                       "Courier-Bold",
                                                       "Courier-BoldOblique",
                                                       "Courier-Oblique",
                                                       "Helvetica",
                                                       "Helvetica-Bold",
                                                       "Helvetica-BoldOblique",
                                                       "Helvetica-Narrow",
                                                       "Helvetica-Narrow-Bold",
                                                       "Helvetica-Narrow-BoldOblique",
                                                       "Helvetica-Narrow-Oblique",
                                                       "Helvetica-Oblique",
                                                       "NewCenturySchlbk-Bold",
                                                       "NewCenturySchlbk-BoldItalic",
                                                       "NewCenturySchlbk-Italic",
                                                       "NewCenturySchlbk-Roman",
                                                       "Palatino-Bold",
                                                       "Palatino-BoldItalic",
                                                       "Palatino-Italic",
                                                       "Palatino-Roman",
                                                       "Symbol",
                                                       "Times-Bold",
                                                       "Times-BoldItalic",
                                                       "Times-Italic",
                                                       "Times-Roman",
                                                       "ZapfChancery-MediumItalic",
                                                       "ZapfDingbats"};

// Calls take on each line of text, without its line end.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        take(text.substr(0, end));
        // A last line without '\n' empties the text here; npos + 1 would wrap to 0, remove nothing
        // and loop forever. A final '\n' yields no extra empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && is_c_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_c_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// "*Font Times-Roman: Standard "(001.007S)" Standard ROM": the name before the colon.
void AddPpdFont(std::string_view line, ResidentFonts* resident) {
    // The blank after the keyword is part of the test, so a longer keyword that merely starts with
    // "*Font" is passed over.
    if (!line.starts_with("*Font ")) return;
    line.remove_prefix(6);
    // Without a colon, find gives npos and the rest of the line is taken as the name.
    const std::string_view name = Trimmed(line.substr(0, line.find(':')));
    if (!name.empty()) resident->names.emplace(name);
}

void AddListedFonts(std::string_view line, ResidentFonts* resident) {
    // npos is the largest value, so min picks whichever mark comes first and keeps the whole line
    // when there is neither: "Courier # a % b" has them at 8 and 12 and is cut to "Courier ".
    line = line.substr(0, std::min(line.find('#'), line.find('%')));
    while (!line.empty()) {
        while (!line.empty() && is_c_space(line.front()))
            line.remove_prefix(1);
        std::size_t end = 0;
        while (end < line.size() && !is_c_space(line[end]))
            ++end;
        // The name is a view into the text, so it stays valid when the line is shortened below.
        // Trailing blanks leave end at 0 and the name empty, which ends the loop without adding
        // anything.
        std::string_view name = line.substr(0, end);
        line.remove_prefix(end);
        // Only one slash is dropped, and a "/" standing alone becomes empty and is not added.
        if (name.starts_with('/')) name.remove_prefix(1);
        if (!name.empty()) resident->names.emplace(name);
    }
}

} // namespace

// The order of calls decides which file ResolveFonts names as the supplier when several provide
// the same font.
void AddToFontIndex(const FileVerdict& check, FontIndex* index) {
    for (const std::string& font : check.fontsProvided)
        index->emplace(font, check.path); // the first file that provides it stays
}

ResidentFonts BaseFonts() {
    ResidentFonts resident;
    resident.names.insert(baseFontNames.begin(), baseFontNames.end());
    return resident;
}

ResidentFonts ParseResidentFonts(std::string_view text) {
    ResidentFonts resident;
    // The default "base35" would be untrue of a list, and only the text is known here, not its
    // path; ResolveFonts leaves the name out of its messages while it is empty.
    resident.device.clear();
    // The mark has to go before the format is decided, or it would hide a leading '*' and stick to
    // the first name of a list.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Decided once for the whole text by its first character that is not blank, so leading empty
    // lines do no harm. An empty text counts as a list and gives no names.
    const bool ppd = first != std::string_view::npos && text[first] == '*';
    resident.ppd = ppd;
    ForEachLine(text, [&](std::string_view line) {
        if (ppd)
            AddPpdFont(line, &resident);
        else
            AddListedFonts(line, &resident);
    });
    return resident;
}

void ResolveFonts(FileVerdict* check, const FontIndex& index, const ResidentFonts& resident) {
    // Ends both messages below: " or the device (base35)", or just " or the device" when the
    // device has no name.
    const std::string device =
        " or the device" + (resident.device.empty() ? std::string() : " (" + resident.device + ")");
    // Both a test and a record: finding the font in the index also adds the note. The loops call
    // it only after the device's set has failed to match, so a resident font gets no note.
    auto supplied = [&](const std::string& font) {
        const auto found = index.find(font);
        if (found == index.end()) return false;
        Finding note = MakeFinding(Severity::Note, "font-supplied-by-folder",
                                   "font " + font + " is supplied by " + found->second);
        AddDetail(note, "font", font);
        AddDetail(note, "file", found->second);
        check->findings.push_back(std::move(note));
        return true;
    };
    // The findings grow while this list is walked, which is sound because they are a separate
    // container.
    for (const std::string& font : check->fontsNeeded) {
        if (resident.names.contains(font) || supplied(font)) continue;
        Finding missing = MakeFinding(
            Severity::Error, "font-missing",
            "font " + font + " is needed but not supplied by the job, its folders" + device);
        AddDetail(missing, "font", font);
        check->findings.push_back(std::move(missing));
    }
    // The same lookup as above, but a miss is only a warning, since no comment declared the font.
    // The two lists are not compared with each other, so a font in both would get a finding from
    // each loop.
    for (const std::string& font : check->fontsRequested) {
        if (resident.names.contains(font) || supplied(font)) continue;
        Finding finding = MakeFinding(Severity::Warning, "font-undeclared",
                                      "font " + font +
                                          " is asked for in the body but declared by no comment, "
                                          "and not supplied by the job, its folders" +
                                          device);
        AddDetail(finding, "font", font);
        check->findings.push_back(std::move(finding));
    }
}
