// Our own DOS text reader and writer. The reader keeps more than a chunk of look-ahead, so that
// a CR LF pair split across reads and a 0x1A that is the last byte are both seen in time.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

#include <cstring>

namespace dotwell {

namespace {

constexpr size_t file_buffer_size = 64 * 1024;
// A chunk uses at most max_chunk + 1 raw bytes (its newline may be a CR LF pair); one more shows
// whether the last of them is the input's last byte.
constexpr size_t look_ahead = max_chunk + 2;
constexpr unsigned char end_of_text = 0x1A;

void fill(DosTextReader& r) {
    if (r.fd < 0 || r.at_end_of_source || r.end - r.begin >= look_ahead) return;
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

size_t read_chunk(DosTextReader& r, unsigned char* out) {
    fill(r);
    const unsigned char* p = r.data + r.begin;
    const size_t available = r.end - r.begin;
    if (available == 0) return 0;
    // Only a CR right before the LF is dropped, so max_chunk + 1 raw bytes can still fit.
    const size_t scan = available < max_chunk + 1 ? available : max_chunk + 1;
    auto lf = static_cast<const unsigned char*>(std::memchr(p, '\n', scan));
    if (lf != nullptr) {
        size_t raw = static_cast<size_t>(lf - p) + 1;
        size_t kept = raw - 1;
        if (kept > 0 && p[kept - 1] == '\r') --kept;
        if (kept + 1 <= max_chunk) {
            std::memcpy(out, p, kept);
            out[kept] = '\n';
            r.begin += raw;
            return kept + 1;
        }
    }
    const size_t n = available < max_chunk ? available : max_chunk;
    std::memcpy(out, p, n);
    r.begin += n;
    return n;
}

DosTextWriter writer_to_memory(std::string& out) {
    DosTextWriter w;
    w.memory = &out;
    return w;
}

DosTextWriter writer_to_file(int fd) {
    DosTextWriter w;
    w.fd = fd;
    w.buffer = std::make_unique<unsigned char[]>(file_buffer_size);
    return w;
}

namespace {

void put_raw(DosTextWriter& w, const unsigned char* bytes, size_t length) {
    if (w.memory != nullptr) {
        w.memory->append(reinterpret_cast<const char*>(bytes), length);
        return;
    }
    if (w.error != 0) return;
    if (w.used + length > file_buffer_size) {
        flush_writer(w);
        if (w.error != 0) return;
        if (length >= file_buffer_size) {
            w.error = platform::write_all(w.fd, bytes, length);
            return;
        }
    }
    std::memcpy(w.buffer.get() + w.used, bytes, length);
    w.used += length;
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

void write_line(DosTextWriter& w, std::string_view line) {
    write_bytes(w, reinterpret_cast<const unsigned char*>(line.data()), line.size());
    static const unsigned char newline = '\n';
    write_bytes(w, &newline, 1);
}

int flush_writer(DosTextWriter& w) {
    if (w.memory == nullptr && w.error == 0 && w.used > 0) {
        w.error = platform::write_all(w.fd, w.buffer.get(), w.used);
        w.used = 0;
    }
    return w.error;
}

} // namespace dotwell
