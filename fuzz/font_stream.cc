// Fuzz target: the font stream over arbitrary bytes: font_open, font_read with arbitrary counts
// and font_lookup_name. A packed font must come out as its text segments' bytes and its binary
// segments' bytes in hexadecimal, line breaks aside, never more than the count asked for; a
// file that does not begin with a text segment is read as plain lines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "font_model.h"
#include "fuzz_input.h"
#include "line_model.h"
#include "stream/font_stream.h"
#include "stream/ps_stream.h"

namespace {

int16_t count_of(uint8_t value) {
    static constexpr int16_t special[] = {-32768, -1, 0,  1,  2,   3,   4,   5,
                                          64,     65, 66, 67, 255, 256, 257, 32767};
    return value < 16 ? special[value] : static_cast<int16_t>(value * 2);
}

// Reads with the scripted counts, then with 256 until the stream says it has no more.
std::string read_all(Stream* stream, ControlBytes* control, bool packed, const std::string& file) {
    std::string out;
    size_t pos = 0;
    std::string line;
    for (int calls = 0; calls < 1000000; ++calls) {
        bool scripted = !control->exhausted();
        int16_t count = scripted ? count_of(control->byte()) : 256;
        std::unique_ptr<char[]> exact(new char[count > 0 ? count : 1]);
        int16_t got = stream_read(exact.get(), 1, count, stream);
        FUZZ_CHECK(got <= std::max<int16_t>(count, 0));
        if (!packed) { // the text path is the line reader
            int want = model_fetch_line(file, &pos, count, &line);
            FUZZ_CHECK(got == want);
            if (got > 0) FUZZ_CHECK(std::memcmp(exact.get(), line.data(), got) == 0);
        }
        FUZZ_CHECK(got >= (packed ? 0 : -1));
        if (got > 0) out.append(exact.get(), got);
        if (got <= 0 && !scripted) {
            FUZZ_CHECK(stream_read(exact.get(), 1, count, stream) == got); // and stays there
            return out;
        }
    }
    fuzz_fail("font_read never ends");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    std::string file(reinterpret_cast<const char*>(input.file), input.file_size);
    const std::string& path = memory_file(input.file, input.file_size);
    FontModel want = model_font(file);

    Stream* stream = font_open(path.c_str());
    if (!stream) {
        FUZZ_CHECK(want.packed && !want.font_header);
        return 0;
    }
    FUZZ_CHECK(want.font_header || !want.packed);
    FUZZ_CHECK(stream->class_id == font_class_id);
    FUZZ_CHECK(font_kind(stream) == want.kind);
    if (want.version.version_comparable) {
        FUZZ_CHECK(font_major(stream) == want.version.major);
        FUZZ_CHECK(font_minor(stream) == want.version.minor);
    }
    const char* name = font_lookup_name(stream);
    FUZZ_CHECK((name != nullptr) == want.has_name);
    if (name && want.name_comparable) FUZZ_CHECK(want.name == name);
    FUZZ_CHECK(font_lookup_name(stream) == name); // a found name is cached
    FUZZ_CHECK(ps_kind(stream) == font_kind(stream));

    std::string out = read_all(stream, &input.control, want.packed, file);
    if (want.packed) FUZZ_CHECK(model_font_output_matches(want, out));
    FUZZ_CHECK(stream_close(stream) == 0);
    return 0;
}
