// Finding a font's name: in a packed font the /FontName entry, in a text font stream the
// BeginFont comment, which also marks an exit-server job that carries a font.
#include <array>
#include <cstring>
#include <new>
#include <strings.h>

#include "stream/byte_values.h"
#include "stream/font_state.h"
#include "stream/scan_version.h"

namespace {

// Both lookups size their line buffer with this, so a longer line is handled in pieces of at most
// 256 bytes.
constexpr int32_t LINE_SIZE = 256;

// The state owns the copy, and the pointer returned is borrowed from it, good until font_name is
// next reset. When the allocation fails, the name held before stays. A size of 0 yields an empty
// string, not null.
const char* keep_name(FontStreamState* state, const unsigned char* name, size_t size) {
    char* copy = new (std::nothrow) char[size + 1];
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, name, size);
    copy[size] = '\0';
    state->font_name.reset(copy);
    return copy;
}

size_t word_length(const unsigned char* at, const unsigned char* end) {
    const unsigned char* from = at;
    while (at < end && !is_c_space(*at))
        ++at;
    return static_cast<size_t>(at - from);
}

// Failed ends the packed search just as Found does; only NoMatch lets it go on to the next line.
enum class LineVerdict { NoMatch, Found, Failed };

// A line that begins (after blanks) with /FontName names the font after the next '/'.
LineVerdict examine_packed_line(FontStreamState* state, const unsigned char* line, int32_t size) {
    const unsigned char* at = line;
    const unsigned char* end = line + size;
    while (at < end && (*at == ' ' || *at == '\t'))
        ++at;
    if (end - at < 9 || std::memcmp(at, "/FontName", 9) != 0) return LineVerdict::NoMatch;
    at += 9;
    // The search starts past the key's own slash: in "/FontName /Abc def" it finds the slash
    // before Abc, and the name kept is "Abc".
    at = static_cast<const unsigned char*>(std::memchr(at, '/', static_cast<size_t>(end - at)));
    if (at == nullptr) return LineVerdict::Failed;
    ++at;
    return keep_name(state, at, word_length(at, end)) != nullptr ? LineVerdict::Found
                                                                 : LineVerdict::Failed;
}

// Looks through the raw bytes after the first segment header, cut at CR, LF or 256 bytes.
const char* lookup_packed(FontStreamState* state, Handle* handle) {
    // font_read continues from the handle's position with the count left in the state, so the
    // position is put back at the end, whatever the outcome.
    int64_t resume = handle_tell(handle);
    handle_rewind(handle);
    std::array<unsigned char, LINE_SIZE> line;
    const char* found = nullptr;
    if (handle_read(line.data(), 1, 6, handle) == 6) {
        int32_t size = 0;
        LineVerdict verdict = LineVerdict::NoMatch;
        for (int byte = handle_getc(handle); verdict == LineVerdict::NoMatch;
             byte = handle_getc(handle)) {
            bool ends = byte < 0 || byte == '\r' || byte == '\n';
            if (!ends) line[static_cast<size_t>(size++)] = static_cast<unsigned char>(byte);
            // Checked right after the store, so the index never passes 255. The LF of a CR LF pair
            // gives an empty line, which is no match.
            if (ends || size == LINE_SIZE) {
                verdict = examine_packed_line(state, line.data(), size);
                size = 0;
            }
            // Tested after the examination, so a last line without a line end is still looked at.
            if (byte < 0) break;
        }
        if (verdict == LineVerdict::Found) found = state->font_name.get();
    }
    handle_seek(handle, resume, 0);
    return found;
}

const char* lookup_text(FontStreamState* state, Handle* handle) {
    handle_rewind(handle);
    std::array<unsigned char, LINE_SIZE> line;
    int16_t size = fetch_line(line.data(), 1, LINE_SIZE, handle);
    if (size > 0) {
        bool header = size >= 11 && std::memcmp(line.data(), "%!PS-Adobe-", 11) == 0;
        // Both numbers are needed: a first line without the header, or with fewer than two numbers
        // scanned, leaves both at -1.
        if (!header || scan_version(line.data() + 11, size - 11, &state->major, &state->minor) < 2)
            state->major = state->minor = -1;
    }
    const char* found = nullptr;
    while ((size = fetch_line(line.data(), 1, LINE_SIZE, handle)) > 0) {
        if (size < 12 ||
            strncasecmp(reinterpret_cast<const char*>(line.data()), "%%BeginFont:", 12) != 0)
            continue;
        // Set even when no name follows the colon.
        state->kind = KindExitServerFont;
        const unsigned char* at = line.data() + 12;
        const unsigned char* end = line.data() + size;
        while (at < end && is_c_space(*at))
            ++at;
        size_t length = word_length(at, end);
        if (length > 0) found = keep_name(state, at, length);
        break;
    }
    // Unlike the packed lookup, this leaves the handle at the start of the file, not where it was.
    handle_rewind(handle);
    return found;
}

} // namespace

const char* font_lookup_name(Stream* stream) {
    if (stream == nullptr || stream->class_id != font_class_id) return nullptr;
    FontStreamState* state = font_state_of(stream);
    // A name once found is returned without touching the handle; a search that found none is made
    // again on the next call.
    if (state->font_name != nullptr) return state->font_name.get();
    return state->kind == KindPackedFont ? lookup_packed(state, stream->handle)
                                         : lookup_text(state, stream->handle);
}
