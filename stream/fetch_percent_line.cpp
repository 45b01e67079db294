// The bulk line reader: finds the next line, or piece of a line, that begins with '%' a buffer
// or a mapped window at a time, where successive fetch_line calls would find it, and passes over
// the lines before it without copying them. Only a '%' byte is looked at closely: it begins a
// piece when it follows a line end, or when the line it is in began a whole number of pieces
// before it (a line longer than the buffer is handed out in pieces of capacity - 1 bytes).
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stream/handle_buffer.h"
#include "stream/stream.h"

namespace {

// Each window maps a page more than it scans, so that a piece that begins in it ends in it too.
constexpr int64_t window_span = file_window_span;
constexpr int64_t window_overlap = 4096;
constexpr int64_t window_minimum = file_window_minimum;

// Where the line holding a position began: for every position p at or after known_at with no
// line end in [known_at, p), the line began at start. Kept up to date as the scan moves on, so
// each byte is looked at for a line end once at most.
struct LineStart {
    int64_t known_at;
    int64_t start;
};

// The index of the last CR or LF in bytes [from, to), or -1.
int64_t last_line_end(const unsigned char* bytes, int64_t from, int64_t to) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; to - from >= 16; to -= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + to - 16));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)));
        if (hits != 0) return to - 16 + 31 - __builtin_clz(static_cast<unsigned>(hits));
    }
#endif
    for (; to > from; --to)
        if (bytes[to - 1] == '\n' || bytes[to - 1] == '\r') return to - 1;
    return -1;
}

// Moves what is known of the line start up to offset at, over bytes that hold offset base at
// index 0.
void learn_up_to(LineStart* line, const unsigned char* bytes, int64_t base, int64_t at) {
    const int64_t end = last_line_end(bytes, line->known_at - base, at - base);
    if (end >= 0) line->start = base + end + 1;
    line->known_at = at;
}

// The offset of the first piece in bytes [from, to) (offsets) that begins with '%', or -1.
int64_t find_percent_piece(const unsigned char* bytes, int64_t base, int64_t from, int64_t to,
                           LineStart* line, int32_t piece) {
    while (from < to) {
        const void* hit = std::memchr(bytes + (from - base), '%', static_cast<size_t>(to - from));
        if (hit == nullptr) break;
        const int64_t at = base + (static_cast<const unsigned char*>(hit) - bytes);
        learn_up_to(line, bytes, base, at);
        // Nearly every '%' that matters begins its line: no division for those.
        if (at == line->start || (at - line->start) % piece == 0) return at;
        from = at + 1;
    }
    learn_up_to(line, bytes, base, to);
    return -1;
}

// The piece fetch_line would give at from, out of available bytes: at most piece bytes through
// the first CR or LF, and the ending's partner (CR LF, LF CR) when it follows. The bytes after
// the piece are available unless the file ends there.
int16_t take_piece(unsigned char* out, const unsigned char* from, int64_t available,
                   int32_t piece) {
    const auto span = static_cast<size_t>(available < piece ? available : piece);
    const void* lf = std::memchr(from, '\n', span);
    const size_t before_lf =
        lf != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - from) : span;
    const void* cr = std::memchr(from, '\r', before_lf);
    const auto* ending = static_cast<const unsigned char*>(cr != nullptr ? cr : lf);
    auto count = static_cast<int64_t>(ending != nullptr ? ending - from + 1 : span);
    std::memcpy(out, from, static_cast<size_t>(count));
    if (ending != nullptr && count < available && from[count] == (*ending == '\n' ? '\r' : '\n')) {
        out[count] = from[count];
        count += 1;
    }
    return static_cast<int16_t>(count);
}

// The end of the part of the window that is scanned: all of it at the file's end.
int64_t scan_end_of(const FileWindow* window, int64_t length) {
    const int64_t mapped_end = window->offset + window->size;
    return mapped_end == length ? length : mapped_end - window_overlap;
}

// Whether a window over the file at offset at is in place, mapping one when the file is large
// enough to be worth it.
bool window_at(Handle* handle, int64_t at) {
    FileWindow* window = &handle->window;
    const int64_t length = handle_known_length(handle);
    if (window->refused || length < 0) return false;
    if (window->bytes != nullptr && at >= window->offset && at < scan_end_of(window, length))
        return true;
    if (length - at < window_minimum) return false;
    const int64_t start = at - at % window_span;
    if (!window_map(window, handle->fd, start, window_span + window_overlap, length))
        window->refused = true;
    return !window->refused;
}

enum class Found { Piece, End, ReadOn };

// Scans the mapped windows from the handle's offset on. A fault on a page the file no longer holds
// (a truncation while it is mapped) undoes the step that met it and leaves the rest to read(),
// which then meets the file's end.
Found scan_windows(Handle* handle, unsigned char* out, int32_t piece, LineStart* line,
                   int16_t* count) {
    const int64_t length = handle_known_length(handle);
    for (int64_t at = handle_offset(handle); window_at(handle, at);) {
        const FileWindow* window = &handle->window;
        const int64_t mapped_end = window->offset + window->size;
        const int64_t scan_end = scan_end_of(window, length);
        const LineStart before = *line;
        window_guard_begin(window);
        const int64_t found =
            find_percent_piece(window->bytes, window->offset, at, scan_end, line, piece);
        // A piece longer than the overlap may run past the window: the buffer takes it.
        const bool whole = found >= 0 && (mapped_end == length || mapped_end - found > piece);
        if (whole)
            *count = take_piece(out, window->bytes + (found - window->offset), mapped_end - found,
                                piece);
        if (window_guard_end() >= 0) {
            handle->window.refused = true;
            window_unmap(&handle->window);
            *line = before;
            handle_move_past_buffer(handle, at);
            return Found::ReadOn;
        }
        if (whole) {
            handle_move_past_buffer(handle, found + *count);
            return Found::Piece;
        }
        if (found >= 0) {
            handle_move_past_buffer(handle, found);
            return Found::ReadOn;
        }
        handle_move_past_buffer(handle, scan_end);
        if (scan_end == length) {
            handle->at_eof = true;
            return Found::End;
        }
        at = scan_end;
    }
    return Found::ReadOn;
}

} // namespace

int16_t fetch_percent_line(void* buffer, int16_t capacity, Handle* handle, int64_t* skipped) {
    *skipped = 0;
    if (capacity <= 1) return 0;
    if (handle == nullptr) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    const int32_t piece = capacity - 1; // the length at which fetch_line cuts a line
    const int64_t first = handle_offset(handle);
    LineStart line{first, first}; // a read always begins a piece
    for (;;) {
        if (handle->pos < handle->end) {
            const int64_t base = handle->data_start - 1; // the offset of data[0]
            const int64_t found =
                find_percent_piece(handle->data, base, handle_offset(handle),
                                   handle->data_start + handle->end - 1, &line, piece);
            if (found >= 0) {
                handle->pos = static_cast<int32_t>(found - base);
                *skipped = found - first;
                return fetch_line(buffer, 1, capacity, handle);
            }
            handle->pos = handle->end;
        }
        int16_t count = 0;
        const Found found = scan_windows(handle, out, piece, &line, &count);
        if (found == Found::Piece) {
            *skipped = handle_offset(handle) - count - first;
            return count;
        }
        if (found == Found::End || !handle_refill(handle)) {
            *skipped = handle_offset(handle) - first;
            return -1;
        }
    }
}
