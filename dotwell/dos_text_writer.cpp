// Our own DOS text writer: every newline becomes CR LF in a buffer that goes to the sink whenever
// it is full, and once more when the writer is flushed.
#include "dotwell/dotwell.h"

#include <cstring>

namespace dotwell {

namespace {

// The most raw bytes a copy by blocks converts into the buffer at once: small enough that the
// spill past the capacity stays small, large enough that a piece costs little.
constexpr size_t largest_piece = 16 * 1024;

const unsigned char crlf[2] = {'\r', '\n'};

// Hands LENGTH buffered bytes from FROM on to the sink; after a failure nothing more is.
void hand_over(DosTextWriter& w, size_t from, size_t length) {
    if (w.error == 0 && length > 0)
        w.error = w.sink.write(w.sink.state, w.buffer.get() + from, length);
}

void hand_over(DosTextWriter& w) {
    hand_over(w, 0, w.used);
    w.used = 0;
}

} // namespace

DosTextWriter writer_to(ByteSink sink, size_t capacity) {
    DosTextWriter w;
    w.sink = sink;
    w.capacity = capacity;
    w.piece = capacity < largest_piece ? capacity : largest_piece;
    w.buffer =
        std::make_unique_for_overwrite<unsigned char[]>(capacity + 2 * w.piece + vector_slack);
    return w;
}

namespace {

void put_raw(DosTextWriter& w, const unsigned char* bytes, size_t length) {
    while (length > 0 && w.error == 0) {
        size_t room = w.capacity - w.used;
        size_t n = length < room ? length : room;
        std::memcpy(w.buffer.get() + w.used, bytes, n);
        w.used += n;
        bytes += n;
        length -= n;
        if (w.used == w.capacity) hand_over(w);
    }
}

} // namespace

void write_bytes(DosTextWriter& w, const unsigned char* bytes, size_t length) {
    while (length > 0) {
        auto lf = static_cast<const unsigned char*>(std::memchr(bytes, '\n', length));
        if (lf == nullptr) {
            put_raw(w, bytes, length);
            return;
        }
        size_t before = static_cast<size_t>(lf - bytes);
        put_raw(w, bytes, before);
        put_raw(w, crlf, 2);
        bytes += before + 1;
        length -= before + 1;
    }
}

void write_chunk(DosTextWriter& w, const Chunk& chunk) {
    // The common case, a chunk that fits the room left, in one copy and two stores.
    if (w.used + chunk.length + 2 < w.capacity) {
        unsigned char* to = w.buffer.get() + w.used;
        std::memcpy(to, chunk.text, chunk.length);
        w.used += chunk.length;
        if (chunk.newline) {
            to[chunk.length] = '\r';
            to[chunk.length + 1] = '\n';
            w.used += 2;
        }
        return;
    }
    put_raw(w, chunk.text, chunk.length);
    if (chunk.newline) put_raw(w, crlf, 2);
}

void write_line(DosTextWriter& w, std::string_view line) {
    write_bytes(w, reinterpret_cast<const unsigned char*>(line.data()), line.size());
    static const unsigned char newline = '\n';
    write_bytes(w, &newline, 1);
}

int flush_writer(DosTextWriter& w) {
    hand_over(w);
    return w.error;
}

void write_raw_text(DosTextWriter& w, const unsigned char* bytes, size_t length, bool after_cr) {
    while (length > 0 && w.error == 0) {
        // The buffer has room for a piece's output past its capacity; the spill over the
        // capacity stays in the buffer for the next hand-over.
        const size_t n = length < w.piece ? length : w.piece;
        w.used += add_carriage_returns(bytes, n, after_cr, w.buffer.get() + w.used);
        after_cr = bytes[n - 1] == '\r';
        bytes += n;
        length -= n;
        if (w.used < w.capacity) continue;
        size_t from = 0;
        for (; w.used - from >= w.capacity; from += w.capacity)
            hand_over(w, from, w.capacity);
        w.used -= from;
        std::memmove(w.buffer.get(), w.buffer.get() + from, w.used);
    }
}

} // namespace dotwell
