// The fonts a line of PostScript code names outside the comments (internal to the job library):
// a font program's own name, and the fonts a body asks for by a literal name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The name after "/FontName" where the line holds "/FontName /NAME"; empty when it does not.
std::string_view FontNameEntry(std::string_view line);
// The NAME of every "/NAME findfont", "/NAME selectfont" and "/NAME N selectfont" on the line.
void FontRequests(std::string_view line, std::vector<std::string_view>* names);
// The NAME of every font the line makes itself: "/NAME ... definefont", and the copying idiom
// "/FROM /NAME proc" (a font re-encoded or scaled under a name of its own).
void FontDefinitions(std::string_view line, std::vector<std::string_view>* names);
// The NAME of a font program's header line "%!PS-AdobeFont-1.0: NAME" or "%!FontType1-1.0:
// NAME"; empty for any other line, or a header without a name.
std::string_view FontHeaderName(std::string_view line);
// Whether the line is such a header, with a name or not.
bool IsFontHeader(std::string_view line);
