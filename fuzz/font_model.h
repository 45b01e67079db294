// The packed font rules as a model over a whole file in memory, for the font stream's fuzz
// target: which files open, their kind, version and name, and the segments they hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "header_model.h"

struct FontSegment {
    uint8_t type; // 1 text, 2 binary
    std::string data;
};

struct FontModel {
    bool packed = false;      // a whole first header 0x80 0x01: read as segments
    bool font_header = false; // and the first line begins "%!PS-AdobeFont-"
    FileKind kind = KindUnknown;
    HeaderModel version;
    bool has_name = false;
    bool name_comparable = true; // false when the name holds a zero byte
    std::string name;
    std::vector<FontSegment> segments; // up to the end segment or the end of the file
};

FontModel model_font(const std::string& file);

// Whether out is the segments' bytes, text as it stands and binary as lowercase hexadecimal
// pairs, with no other bytes than CR LF line breaks between the pairs and after a binary segment.
bool model_font_output_matches(const FontModel& font, const std::string& out);
