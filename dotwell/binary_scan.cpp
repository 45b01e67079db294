// Binary data that the rewrite would not carry through unchanged: a packed font or a DOS binary
// EPS file by their first bytes, and a declared binary section by its comment at a line's start.
#include "dotwell/rewrite_in_place.h"

#include <cstring>
#include <strings.h>

namespace dotwell {

namespace {

// Longest part of a line looked at after a section's comment begins: a comment line of the
// conventions is at most 255 bytes.
constexpr size_t line_look = 256;
constexpr size_t scan_block = 64 * 1024; // stays in the cache between the read and the search

constexpr std::string_view begin_binary = "%%BeginBinary:";
constexpr std::string_view begin_data = "%%BeginData:";

// The rest of the line from AT on, up to its end or line_look bytes.
std::string_view rest_of_line(std::string_view bytes, size_t at) {
    std::string_view rest = bytes.substr(at, line_look);
    return rest.substr(0, rest.find_first_of("\r\n"));
}

// Whether the line holds the word "binary" in any case (ImageMagick writes "BINARY").
bool names_binary(std::string_view line) {
    for (size_t at = 0; at + 6 <= line.size(); ++at)
        if (strncasecmp(line.data() + at, "binary", 6) == 0) return true;
    return false;
}

} // namespace

std::string binary_header_of(std::string_view first) {
    if (first.size() >= 2 && first[0] == '\x80' && first[1] == '\x01')
        return "is a packed font (first bytes 80 01)";
    if (first.starts_with("\xc5\xd0\xd3\xc6"))
        return "is a DOS binary EPS file (first bytes C5 D0 D3 C6)";
    return "";
}

size_t find_binary_section(std::string_view bytes, size_t limit, bool line_start,
                           std::string& what) {
    // Found by their '%', which is rare in a page description outside its comments.
    for (size_t at = 0; at < limit; ++at) {
        const void* hit = std::memchr(bytes.data() + at, '%', limit - at);
        if (hit == nullptr) break;
        at = static_cast<size_t>(static_cast<const char*>(hit) - bytes.data());
        if (bytes.compare(at, 7, "%%Begin") != 0) continue;
        const bool starts_line =
            at == 0 ? line_start : bytes[at - 1] == '\n' || bytes[at - 1] == '\r';
        const std::string_view line = rest_of_line(bytes, at);
        if (starts_line && line.starts_with(begin_binary)) {
            what = std::string(begin_binary);
            return at;
        }
        if (starts_line && line.starts_with(begin_data) && names_binary(line)) {
            what = std::string(begin_data) + " ... Binary";
            return at;
        }
    }
    return bytes.size();
}

void search_sections(SectionSearch& search, int fd, uint64_t end) {
    std::string buffer(scan_block + line_look, '\0');
    while (search.what.empty() && search.offset < end) {
        size_t count = 0;
        if (platform::read_at(fd, buffer.data(), buffer.size(), search.offset, count) != 0 ||
            count == 0) {
            search.offset = end;
            return;
        }
        const std::string_view bytes(buffer.data(), count);
        // Where more follows, a comment is looked for only where its line fits in this block.
        size_t limit = count < buffer.size() ? count : scan_block;
        if (search.offset + limit > end) limit = static_cast<size_t>(end - search.offset);
        std::string what;
        const size_t at = find_binary_section(bytes, limit, search.line_start, what);
        if (at < bytes.size()) {
            search.what = "holds a binary section (" + what + " at byte " +
                          std::to_string(search.offset + at) + ")";
            return;
        }
        search.line_start = bytes[limit - 1] == '\n' || bytes[limit - 1] == '\r';
        search.offset = count < buffer.size() && limit == count ? end : search.offset + limit;
    }
}

} // namespace dotwell
