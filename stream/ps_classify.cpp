// Header classification: the kind of a file and the version its header carries, decided from
// its first line alone.
#include <cstring>

#include "stream/byte_values.h"
#include "stream/ps_class.h"
#include "stream/scan_version.h"

namespace {

// A cursor over the bytes of the header line; every test looks at those bytes only.
struct Cursor {
    const unsigned char* at;
    int32_t left;

    bool begins(const char* literal, int32_t size) const {
        return left >= size && std::memcmp(at, literal, static_cast<size_t>(size)) == 0;
    }
    void skip(int32_t size) {
        at += size;
        left -= size;
    }
    bool at_digit() const { return left > 0 && *at >= '0' && *at <= '9'; }
    // Steps over "digits, one byte, digits" byte by byte, whatever the numbers looked like.
    void skip_version() {
        while (at_digit())
            skip(1);
        if (left > 0) skip(1);
        while (at_digit())
            skip(1);
    }
};

bool read_version(Cursor& line, int16_t* major, int16_t* minor) {
    if (scan_version(line.at, line.left, major, minor) < 2) {
        *major = *minor = -1;
        return false;
    }
    line.skip_version();
    return true;
}

FileKind classify_dsc_header(Cursor line, int16_t* major, int16_t* minor) {
    line.skip(11);
    if (line.left <= 0 || !read_version(line, major, minor) || line.left <= 0) return KindUnknown;
    while (line.left > 0 && is_c_space(*line.at))
        line.skip(1);
    if (line.begins("EPSF", 4)) return KindAsciiEps;
    if (line.begins("ExitServer", 10)) return KindExitServer;
    if (line.begins("Query", 5)) return KindQuery;
    return KindConformingPostScript;
}

FileKind classify_lino_header(Cursor line, int16_t* major, int16_t* minor) {
    line.skip(10);
    if (line.left <= 0 || !read_version(line, major, minor) || line.left <= 0) return KindLinoJob;
    while (line.left > 0 && (*line.at == ' ' || *line.at == '\t'))
        line.skip(1);
    return line.begins("JobInfo", 7) ? KindLinoJobInfo : KindLinoJob;
}

} // namespace

FileKind classify_header(const unsigned char* bytes, int32_t size, int16_t* major, int16_t* minor) {
    *major = *minor = -1;
    Cursor line{bytes, size};
    if (line.begins("\x04%!PS-Adobe", 11)) // a control-D left by a previous job
        line.skip(1);
    if (line.begins("%!PS-Adobe-", 11)) return classify_dsc_header(line, major, minor);
    if (line.begins("%!", 2)) return KindNonConformingPostScript;
    if (line.left >= 1 && line.at[0] == 0x80)
        return line.left >= 2 && line.at[1] >= 1 && line.at[1] <= 3 ? KindPackedFont : KindUnknown;
    if (line.begins("\xC5\xD0\xD3\xC6", 4)) return KindBinaryEps;
    if (line.begins("%>PS-Lino-", 10)) return classify_lino_header(line, major, minor);
    return KindUnknown;
}

FileKind ps_classify(Stream* stream) {
    PsStreamInfo& result = ps_class.result;
    result = {KindUnknown, -1, -1};
    if (stream == nullptr || stream->handle == nullptr) return KindUnknown;
    int16_t size = fetch_line(ps_class.header_line.data(), 1,
                              static_cast<int16_t>(ps_class.header_line.size()), stream->handle);
    ps_class.pushback = size;
    ps_class.pushback_start = 0;
    ps_class.pushback_owner = stream;
    ps_class.read_failed = size < 0 && handle_error(stream->handle);
    // A file is read again from its first byte; standard input, which cannot be rewound, is
    // served its first line from the header buffer.
    if (!handle_is_stdin(stream->handle)) {
        ps_class.pushback = 0;
        handle_rewind(stream->handle);
    }
    result.kind = classify_header(ps_class.header_line.data(), size, &result.major, &result.minor);
    return result.kind;
}

FileKind ps_classify_line(const void* line, int32_t size, int16_t* major, int16_t* minor) {
    return classify_header(static_cast<const unsigned char*>(line), size, major, minor);
}
