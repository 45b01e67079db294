// Our own DOS text reader. It keeps more than a chunk of look-ahead, so that a CR LF pair split
// across reads and a 0x1A that is the last byte are both seen in time; it hands out chunks, or
// whole blocks of raw bytes to a copy that takes them so.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

#include <cstring>

namespace dotwell {

namespace {

// A chunk uses at most max_chunk + 1 raw bytes (its newline may be a CR LF pair); one more shows
// whether the last of them is the input's last byte (look_ahead).
constexpr unsigned char end_of_text = 0x1A;

// Moves what is left to the front and reads until the buffer holds at least look_ahead bytes,
// reading at least once while there is room.
void fill(DosTextReader& r) {
    if (r.fd < 0 || r.at_end_of_source) return;
    unsigned char* buf = r.owned.get();
    if (r.begin > 0) {
        std::memmove(buf, buf + r.begin, r.end - r.begin);
        r.end -= r.begin;
        r.begin = 0;
    }
    while (r.end < r.capacity) {
        size_t n = 0;
        int error = platform::read_some(r.fd, buf + r.end, r.capacity - r.end, n);
        if (error != 0) {
            r.error = error;
            r.at_end_of_source = true;
            r.begin = r.end = 0;
            return;
        }
        if (n == 0) {
            r.at_end_of_source = true;
            break;
        }
        r.end += n;
        if (r.end >= look_ahead) break;
    }
    if (r.at_end_of_source && r.end > r.begin && buf[r.end - 1] == end_of_text) --r.end;
}

} // namespace

DosTextReader reader_over_memory(std::string_view bytes) {
    DosTextReader r;
    r.data = reinterpret_cast<const unsigned char*>(bytes.data());
    r.end = bytes.size();
    r.at_end_of_source = true;
    if (r.end > 0 && r.data[r.end - 1] == end_of_text) --r.end;
    return r;
}

DosTextReader reader_over_file(int fd, size_t buffer_size) {
    DosTextReader r;
    r.fd = fd;
    r.capacity = buffer_size < min_reader_buffer ? min_reader_buffer : buffer_size;
    r.owned = std::make_unique_for_overwrite<unsigned char[]>(r.capacity);
    r.data = r.owned.get();
    return r;
}

Chunk next_chunk(DosTextReader& r) {
    if (!r.at_end_of_source && r.end - r.begin < look_ahead) fill(r);
    const unsigned char* p = r.data + r.begin;
    const size_t available = r.end - r.begin;
    if (available == 0) return {p, 0, false};
    // Only a CR right before the LF is dropped, so max_chunk + 1 raw bytes can still fit.
    const size_t scan = available < max_chunk + 1 ? available : max_chunk + 1;
    auto lf = static_cast<const unsigned char*>(std::memchr(p, '\n', scan));
    if (lf != nullptr) {
        size_t raw = static_cast<size_t>(lf - p) + 1;
        size_t kept = raw - 1;
        if (kept > 0 && p[kept - 1] == '\r') --kept;
        if (kept + 1 <= max_chunk) {
            r.begin += raw;
            return {p, kept, true};
        }
    }
    const size_t n = available < max_chunk ? available : max_chunk;
    r.begin += n;
    return {p, n, false};
}

size_t read_chunk(DosTextReader& r, unsigned char* out) {
    Chunk chunk = next_chunk(r);
    std::memcpy(out, chunk.text, chunk.length);
    if (!chunk.newline) return chunk.length;
    out[chunk.length] = '\n';
    return chunk.length + 1;
}

RawBlock next_block(DosTextReader& r) {
    // Topped up only once little is left, so that a copy that takes a block in several steps
    // does not move the rest of it each time.
    if (r.end - r.begin < look_ahead) fill(r);
    return {r.data + r.begin, r.end - r.begin, r.at_end_of_source};
}

void consume(DosTextReader& r, size_t count) {
    r.begin += count;
}

} // namespace dotwell
