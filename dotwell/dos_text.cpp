// Our own DOS text reader and writer. The reader keeps more than a chunk of look-ahead, so that
// a CR LF pair split across reads and a 0x1A that is the last byte are both seen in time.
#include "dotwell/dotwell.h"
#include "dotwell/file_sink.h"
#include "dotwell/platform.h"

#include <cstring>

namespace dotwell {

namespace {

constexpr size_t file_buffer_size = 1024 * 1024;
// A chunk uses at most max_chunk + 1 raw bytes (its newline may be a CR LF pair); one more shows
// whether the last of them is the input's last byte.
constexpr size_t look_ahead = max_chunk + 2;
constexpr unsigned char end_of_text = 0x1A;

void fill(DosTextReader& r) {
    if (r.fd < 0) return;
    unsigned char* buf = r.owned.get();
    if (r.begin > 0) {
        std::memmove(buf, buf + r.begin, r.end - r.begin);
        r.end -= r.begin;
        r.begin = 0;
    }
    while (r.end < look_ahead) {
        long n = platform::read_some(r.fd, buf + r.end, file_buffer_size - r.end);
        if (n < 0) {
            r.error = static_cast<int>(-n);
            r.at_end_of_source = true;
            r.begin = r.end = 0;
            return;
        }
        if (n == 0) {
            r.at_end_of_source = true;
            break;
        }
        r.end += static_cast<size_t>(n);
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

DosTextReader reader_over_file(int fd) {
    DosTextReader r;
    r.fd = fd;
    r.owned = std::make_unique<unsigned char[]>(file_buffer_size);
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

DosTextWriter writer_to_memory(std::string& out) {
    DosTextWriter w;
    w.memory = &out;
    return w;
}

DosTextWriter writer_to_file(int fd) {
    DosTextWriter w;
    w.fd = fd;
    w.sink.reset(open_file_sink(fd, file_buffer_size));
    w.buffer = sink_buffer(*w.sink);
    return w;
}

void FileSinkCloser::operator()(FileSink* sink) const {
    close_file_sink(sink);
}

namespace {

// Hands the filled buffer to the writing thread and takes the next one.
void hand_over(DosTextWriter& w) {
    unsigned char* next = sink_hand_over(*w.sink, w.used);
    w.used = 0;
    if (next == nullptr) {
        w.error = sink_wait(*w.sink);
        return;
    }
    w.buffer = next;
}

void put_raw(DosTextWriter& w, const unsigned char* bytes, size_t length) {
    if (w.memory != nullptr) {
        w.memory->append(reinterpret_cast<const char*>(bytes), length);
        return;
    }
    while (length > 0 && w.error == 0) {
        size_t room = file_buffer_size - w.used;
        size_t n = length < room ? length : room;
        std::memcpy(w.buffer + w.used, bytes, n);
        w.used += n;
        bytes += n;
        length -= n;
        if (w.used == file_buffer_size) hand_over(w);
    }
}

} // namespace

void write_bytes(DosTextWriter& w, const unsigned char* bytes, size_t length) {
    static const unsigned char crlf[2] = {'\r', '\n'};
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
    static const unsigned char crlf[2] = {'\r', '\n'};
    // The common case, a line that fits the file buffer, in one copy and two stores.
    if (w.memory == nullptr && w.used + chunk.length + 2 < file_buffer_size) {
        unsigned char* to = w.buffer + w.used;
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
    if (w.memory != nullptr) return 0;
    if (w.error == 0) {
        hand_over(w);
        if (w.error == 0) w.error = sink_wait(*w.sink);
    }
    return w.error;
}

} // namespace dotwell
