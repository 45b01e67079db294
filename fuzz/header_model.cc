// Model of the header classification for the fuzz targets: the same steps over the line's bytes,
// written independently of the library.
#include "header_model.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool starts(const char* p, int n, const char* literal) {
    // Kept as int so that n = -1 compares as shorter than the literal instead of turning into a
    // huge unsigned value.
    int length = static_cast<int>(std::strlen(literal));
    return n >= length && std::memcmp(p, literal, length) == 0;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool model_read_version(const char* p, int n, HeaderModel* out) {
    // The copy supplies the terminating zero that sscanf needs; n must not be negative.
    std::string text(p, n);
    int major = 0, minor = 0;
    if (std::sscanf(text.c_str(), "%d.%d ", &major, &minor) < 2) return false;
    out->major = static_cast<int16_t>(major);
    out->minor = static_cast<int16_t>(minor);
    // Four digits always fit in 16 bits, five may not. The whole text is scanned, so "3.0 12345"
    // also becomes not comparable, although its version is 3 and 0.
    int run = 0;
    for (char c : text) {
        run = is_digit(c) ? run + 1 : 0;
        if (run > 4) out->version_comparable = false;
    }
    return true;
}

namespace {

// Steps over digits, one byte, digits.
void skip_version(const char** p, int* n) {
    // "3.0 EPSF" leaves " EPSF". The byte between the digit runs is not checked, so for "-1.0",
    // which sscanf accepts, only "-1" is skipped.
    while (*n > 0 && is_digit(**p))
        ++*p, --*n;
    if (*n > 0) ++*p, --*n;
    while (*n > 0 && is_digit(**p))
        ++*p, --*n;
}

// Reads the version at p and steps over it; false when there is none or it does not convert.
bool take_version(const char** p, int* n, HeaderModel* out) {
    if (*n <= 0 || !model_read_version(*p, *n, out)) return false;
    skip_version(p, n);
    return true;
}

bool is_white(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

// With n = -1 no test matches and the kind stays unknown.
HeaderModel model_classify(const char* line, int n) {
    HeaderModel out;
    const char* p = line;
    // The leading 0x04 is dropped only before this text; in front of anything else it stays and
    // the line matches no kind.
    if (starts(p, n, "\x04%!PS-Adobe")) ++p, --n;
    if (starts(p, n, "%!PS-Adobe-")) {
        p += 11, n -= 11;
        // The kind is set only after this test, so a line that ends right after its version stays
        // unknown but keeps the numbers.
        if (!take_version(&p, &n, &out) || n <= 0) return out;
        while (n > 0 && is_white(*p))
            ++p, --n;
        out.kind = KindConformingPostScript;
        if (starts(p, n, "EPSF"))
            out.kind = KindAsciiEps;
        else if (starts(p, n, "ExitServer"))
            out.kind = KindExitServer;
        else if (starts(p, n, "Query"))
            out.kind = KindQuery;
        return out;
    }
    // Must follow the longer "%!PS-Adobe-" test, which it would otherwise swallow;
    // "%!PS-AdobeFont-" lines end up here.
    if (starts(p, n, "%!")) {
        out.kind = KindNonConformingPostScript;
    } else if (n >= 1 && static_cast<uint8_t>(*p) == 0x80) {
        out.kind = n >= 2 && p[1] >= 1 && p[1] <= 3 ? KindPackedFont : KindUnknown;
    } else if (starts(p, n, "\xC5\xD0\xD3\xC6")) {
        out.kind = KindBinaryEps;
    } else if (starts(p, n, "%>PS-Lino-")) {
        // Set before the version is read, so unlike the branch for "%!PS-Adobe-" a missing version
        // does not lose the kind.
        out.kind = KindLinoJob;
        p += 10, n -= 10;
        if (!take_version(&p, &n, &out)) return out;
        while (n > 0 && (*p == ' ' || *p == '\t'))
            ++p, --n;
        if (starts(p, n, "JobInfo")) out.kind = KindLinoJobInfo;
    }
    return out;
}
