// The PostScript stream: opens a file (or standard input) classified by its header, serves it
// line by line from its first byte, and notices fonts and procedure sets in exit-server jobs.
#include <cstring>
#include <new>

#include "stream/font_stream.h"
#include "stream/ps_class.h"

thread_local PsClassState ps_class; // a classification and its reading stay on one thread
std::atomic<int32_t> ps_class_id{UNASSIGNED_CLASS};

namespace {

bool names_stdin(const char* path) {
    const char* expected = "stdin";
    for (; *expected != '\0'; ++path, ++expected)
        if ((*path | 0x20) != *expected) return false;
    return *path == '\0';
}

Stream* open_stdin() {
    Stream* stream = stream_create();
    if (stream == nullptr) return nullptr;
    stream->handle = handle_stdin(); // POSIX makes no newline translation: already binary
    if (stream->handle == nullptr) {
        delete stream;
        return nullptr;
    }
    return stream;
}

void drop_pushback() {
    ps_class.pushback = 0;
    ps_class.pushback_owner = nullptr;
}

PsStreamInfo* info_of(Stream* stream) {
    return static_cast<PsStreamInfo*>(stream->class_data);
}

bool line_begins(const void* line, int16_t size, const char* literal, int16_t literal_size) {
    return size >= literal_size &&
           std::memcmp(line, literal, static_cast<size_t>(literal_size)) == 0;
}

// An exit-server job notices the first font or procedure set it carries in a line it delivers.
void note_definition(PsStreamInfo* info, const void* line, int16_t size) {
    if (info->kind != KindExitServer) return;
    if (line_begins(line, size, "%%BeginFont:", 12))
        info->kind = KindExitServerFont;
    else if (line_begins(line, size, "%%BeginProcSet:", 15))
        info->kind = KindExitServerProcSet;
}

// Classifies a freshly opened stream and gives it the class that fits its kind. A file whose
// header cannot be read is a file that cannot be opened.
Stream* classified_stream(Stream* stream, const char* path) {
    if (stream == nullptr) return nullptr;
    FileKind kind = ps_classify(stream);
    if (ps_class.read_failed) {
        drop_pushback();
        stream_close(stream);
        return nullptr;
    }
    if (kind == KindPackedFont) {
        drop_pushback();
        // A file goes on as it is; standard input cannot be read as a font, which is opened by
        // name.
        if (!handle_is_stdin(stream->handle)) return font_open_stream(stream);
        stream_close(stream);
        return font_open(path);
    }
    auto* info = new (std::nothrow) PsStreamInfo(ps_class.result);
    if (info == nullptr) {
        drop_pushback();
        stream_close(stream);
        handle_note_out_of_memory();
        return nullptr;
    }
    stream->class_data = info;
    stream->class_id = stream_class_id(&ps_class_id);
    stream->read = ps_read;
    stream->close = ps_close;
    return stream;
}

} // namespace

Stream* ps_open(const char* path) {
    if (path == nullptr) return nullptr;
    return names_stdin(path) ? classified_stream(open_stdin(), path) : ps_open_file(path);
}

Stream* ps_open_file(const char* path) {
    if (path == nullptr) return nullptr;
    return classified_stream(stream_open(path, "rb"), path);
}

// The header line pending from standard input goes only to the stream it was read from, and
// never more of it than count bytes; the rest stays pending for the next call.
int16_t ps_read(void* buffer, int16_t size, int16_t count, Stream* stream) {
    if (stream == nullptr || stream->class_id != ps_class_id) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    if (count > 0) out[0] = 0;
    int16_t result;
    if (ps_class.pushback > 0 && ps_class.pushback_owner == stream) {
        result = count < ps_class.pushback ? (count > 0 ? count : 0) : ps_class.pushback;
        std::memcpy(out, ps_class.header_line.data() + ps_class.pushback_start,
                    static_cast<size_t>(result));
        ps_class.pushback_start = static_cast<int16_t>(ps_class.pushback_start + result);
        ps_class.pushback = static_cast<int16_t>(ps_class.pushback - result);
        if (ps_class.pushback == 0) drop_pushback();
    } else {
        result = fetch_line(buffer, size, count, stream->handle);
    }
    if (result > 0) note_definition(info_of(stream), out, result);
    return result;
}

// Only a line that begins with '%' can be a font or procedure-set line, so the lines passed over
// in bulk change no kind.
int16_t ps_read_percent_line(void* buffer, int16_t count, Stream* stream, int64_t* skipped) {
    *skipped = 0;
    const auto* line = static_cast<const unsigned char*>(buffer);
    while (stream == nullptr || stream->class_id != ps_class_id ||
           (ps_class.pushback > 0 && ps_class.pushback_owner == stream)) {
        const int16_t result = stream_read(buffer, 1, count, stream);
        if (result <= 0 || line[0] == '%') return result;
        *skipped += result;
    }
    int64_t passed = 0;
    const int16_t result = fetch_percent_line(buffer, count, stream->handle, &passed);
    *skipped += passed;
    if (result > 0) note_definition(info_of(stream), buffer, result);
    return result;
}

int16_t ps_close(Stream* stream) {
    if (stream == nullptr || stream->class_id != ps_class_id) return -1;
    delete info_of(stream);
    stream->class_data = nullptr;
    if (ps_class.pushback_owner == stream) drop_pushback();
    handle_close(stream->handle); // leaves standard input open
    return 0;
}

int16_t ps_kind(Stream* stream) {
    if (stream != nullptr && stream->class_id == ps_class_id) return info_of(stream)->kind;
    return font_kind(stream);
}

int16_t ps_major(Stream* stream) {
    if (stream != nullptr && stream->class_id == ps_class_id) return info_of(stream)->major;
    return font_major(stream);
}

int16_t ps_minor(Stream* stream) {
    if (stream != nullptr && stream->class_id == ps_class_id) return info_of(stream)->minor;
    return font_minor(stream);
}
