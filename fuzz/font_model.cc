// Model of the packed font rules for the font stream's fuzz target, written from the file format
// independently of the library. A segment whose length runs past the end of the file (whatever
// the length, also beyond 2^31) holds the bytes that are there and is the last one.
#include "font_model.h"

#include <cstring>
#include <set>
#include <utility>

#include "line_model.h"

namespace {

// The range from tab to CR covers tab, LF, vertical tab, form feed and CR, so the result does not
// depend on the locale.
bool is_white(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool starts_ignoring_case(const std::string& line, const char* literal) {
    size_t length = std::strlen(literal);
    // A line shorter than the literal is no match, which also keeps the index below inside the
    // line.
    if (line.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        char a = line[i], b = literal[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

void set_name(FontModel* font, const std::string& name) {
    font->has_name = true;
    font->name = name;
    // A name read through a C string ends at its first zero byte, so such a name counts as found
    // but its text is not compared.
    font->name_comparable = name.find('\0') == std::string::npos;
}

// Walks six-byte headers: 0x80, the type, then the length with its least significant byte first.
// It stops at the first header that is cut short or has a type other than 1 or 2. For 80 01 05 00
// 00 00 at offset 0 the data is bytes 6 to 10 and the next header is due at 11.
std::vector<FontSegment> parse_segments(const std::string& file) {
    std::vector<FontSegment> segments;
    uint64_t pos = 0;
    while (pos + 6 <= file.size()) {
        auto type = static_cast<uint8_t>(file[pos + 1]);
        if (static_cast<uint8_t>(file[pos]) != 0x80 || (type != 1 && type != 2)) break;
        uint64_t length = 0;
        for (int i = 5; i >= 2; --i)
            length = length << 8 | static_cast<uint8_t>(file[pos + i]);
        uint64_t start = pos + 6;
        // The loop condition keeps start within the file, so substr cannot throw, even when no
        // data follows the header.
        uint64_t end = std::min<uint64_t>(start + length, file.size());
        segments.push_back({type, file.substr(start, end - start)});
        // Advances by the declared length, not the clamped one, so a segment that runs past the
        // end also ends the loop.
        pos = start + length;
    }
    return segments;
}

// The packed path: raw bytes from offset 6 cut at CR, LF or 256 bytes.
void find_packed_name(const std::string& file, FontModel* font) {
    // Segment boundaries play no part here: later segment headers are scanned as ordinary line
    // bytes.
    size_t pos = 6;
    while (pos < file.size()) {
        size_t end = pos;
        while (end < file.size() && end - pos < 256 && file[end] != '\r' && file[end] != '\n')
            ++end;
        std::string line = file.substr(pos, end - pos);
        // A CR or LF is stepped over, but a cut at 256 bytes has no terminator to drop, so the
        // next line starts at that very byte. CR LF yields an extra empty line, which the blank
        // test skips.
        pos = end < file.size() && end - pos < 256 ? end + 1 : end;
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line.compare(p, 9, "/FontName") != 0) continue;
        size_t slash = line.find('/', p + 9);
        // The first /FontName line decides: without a second slash the search ends and the font
        // has no name.
        if (slash == std::string::npos) return;
        size_t stop = slash + 1;
        while (stop < line.size() && !is_white(line[stop]))
            ++stop;
        // "/FontName /Courier def" has its slash at 10 and stops at 18, giving "Courier". A slash
        // followed by white space gives an empty name that still counts as found, unlike in the
        // text path.
        set_name(font, line.substr(slash + 1, stop - slash - 1));
        return;
    }
}

// The text path: the first line's version, then the first BeginFont line.
void find_text_name(const std::string& file, FontModel* font) {
    size_t pos = 0;
    std::string line;
    int n = model_fetch_line(file, &pos, 256, &line);
    if (n > 0) {
        HeaderModel version;
        if (line.compare(0, 11, "%!PS-Adobe-") == 0 &&
            model_read_version(line.data() + 11, n - 11, &version))
            font->version = version;
    }
    // pos carries on from the first line, so a BeginFont comment on that line is not considered.
    while (model_fetch_line(file, &pos, 256, &line) > 0) {
        if (!starts_ignoring_case(line, "%%BeginFont:")) continue;
        // The kind changes even when no name follows the colon.
        font->kind = KindExitServerFont;
        size_t p = 12;
        while (p < line.size() && is_white(line[p]))
            ++p;
        size_t stop = p;
        while (stop < line.size() && !is_white(line[stop]))
            ++stop;
        if (stop > p) set_name(font, line.substr(p, stop - p));
        return;
    }
}

// Tells whether the segments from this one on can produce out from offset at to its end, by trying
// each split of line breaks between a binary segment and its successor. Offsets stay at or below
// out.size(), which compare needs in order not to throw.
bool match_from(const FontModel& font, size_t segment, size_t at, const std::string& out,
                std::set<std::pair<size_t, size_t>>* failed) {
    auto crlf = [&](size_t i) { return out.compare(i, 2, "\r\n") == 0; };
    if (segment == font.segments.size()) return at == out.size();
    // Only failures are remembered, since a success ends the whole search. This keeps runs of line
    // breaks from making the same pair be explored again and again.
    if (failed->count({segment, at})) return false;
    const FontSegment& seg = font.segments[segment];
    bool ok = false;
    if (seg.type == 1) {
        ok = out.compare(at, seg.data.size(), seg.data) == 0 &&
             match_from(font, segment + 1, at + seg.data.size(), out, failed);
    } else {
        static const char digits[] = "0123456789abcdef";
        size_t i = at;
        ok = true;
        // Unsigned bytes keep both digit indexes within 0 to 15; 0xAB must appear as "ab".
        for (unsigned char byte : seg.data) {
            // At most one line break is accepted before each pair, the first pair included; two in
            // a row fail the digit test.
            if (crlf(i)) i += 2;
            if (i + 2 > out.size() || out[i] != digits[byte >> 4] ||
                out[i + 1] != digits[byte & 15]) {
                ok = false;
                break;
            }
            i += 2;
        }
        if (ok) { // then any number of line breaks, of which the next segment may own some
            ok = false;
            // For binary AB, then text CR LF "x", and output "ab" CR LF CR LF "x", the text fails
            // at offset 2 and matches at 4, so the first break belongs to the binary segment.
            for (size_t j = i;; j += 2) {
                if (match_from(font, segment + 1, j, out, failed)) {
                    ok = true;
                    break;
                }
                if (!crlf(j)) break;
            }
        }
    }
    if (!ok) failed->insert({segment, at});
    return ok;
}

} // namespace

FontModel model_font(const std::string& file) {
    FontModel font;
    font.packed = file.size() >= 6 && static_cast<uint8_t>(file[0]) == 0x80 && file[1] == 1;
    if (!font.packed) {
        find_text_name(file, &font);
        return font;
    }
    size_t pos = 6;
    std::string line;
    int n = model_fetch_line(file, &pos, 128, &line);
    font.font_header = n >= 15 && line.compare(0, 15, "%!PS-AdobeFont-") == 0;
    // Returns with the kind unknown and no segments; the fuzz target expects font_open to refuse
    // just this case.
    if (!font.font_header) return font;
    font.kind = KindPackedFont;
    // The result can be ignored because a version that does not convert leaves both numbers at -1.
    model_read_version(line.data() + 15, n - 15, &font.version);
    find_packed_name(file, &font);
    font.segments = parse_segments(file);
    return font;
}

bool model_font_output_matches(const FontModel& font, const std::string& out) {
    // The pairs hold for one font and one output only, so the set starts empty on each call.
    std::set<std::pair<size_t, size_t>> failed;
    return match_from(font, 0, 0, out, &failed);
}
