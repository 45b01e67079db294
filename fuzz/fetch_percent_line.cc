// Fuzz target: the bulk line reader over arbitrary bytes, with reads of the next line that begins
// with '%' at every capacity mixed with line reads, block reads and byte reads on the same handle,
// checked against the model of the line rule: the line found, the bytes passed over before it and
// the position after it. Pads put the content at the edges of the handle's buffer and of the
// mapped windows of a large file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "line_model.h"
#include "stream/stream.h"

namespace {

int capacity_of(uint8_t value) {
    static constexpr int special[] = {-1, 0, 1, 2, 3, 4, 255, 256, 257, 5000, 32767};
    return value < std::size(special) ? special[value] : value * 5;
}

// The model: lines read one at a time until one begins with '%'.
int model_percent_line(const std::string& file, size_t* pos, int capacity, std::string* line,
                       int64_t* skipped) {
    *skipped = 0;
    if (capacity <= 1) return 0;
    for (;;) {
        int n = model_fetch_line(file, pos, capacity, line);
        if (n <= 0 || (*line)[0] == '%') return n;
        *skipped += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    std::string file;
    const std::string& path = padded_memory_file(&input, &file, window_edge_pad);
    Handle* handle = handle_open(path.c_str());
    FUZZ_CHECK(handle != nullptr);

    size_t pos = 0;
    std::string expected;
    std::vector<char> buffer(32768);
    for (size_t step = 0; step < file.size() + 1000; ++step) {
        const bool scripted = !input.control.exhausted();
        const uint8_t op = scripted ? input.control.byte() : 0;
        if (!scripted && pos >= file.size()) break;
        switch (scripted ? op & 7 : 0) {
        default: { // the next line that begins with '%'
            const int capacity = scripted ? capacity_of(op >> 3) : 256;
            int64_t skipped = -1, want_skipped = 0;
            const int16_t got =
                fetch_percent_line(buffer.data(), static_cast<int16_t>(capacity), handle, &skipped);
            const int want = model_percent_line(file, &pos, capacity, &expected, &want_skipped);
            FUZZ_CHECK(got == want && skipped == want_skipped);
            if (got > 0) FUZZ_CHECK(std::memcmp(buffer.data(), expected.data(), got) == 0);
            break;
        }
        case 5: { // one line
            const int capacity = capacity_of(op >> 3);
            const int16_t got =
                fetch_line(buffer.data(), 1, static_cast<int16_t>(capacity), handle);
            FUZZ_CHECK(got == model_fetch_line(file, &pos, capacity, &expected));
            if (got > 0) FUZZ_CHECK(std::memcmp(buffer.data(), expected.data(), got) == 0);
            break;
        }
        case 6: { // a block read, as the scanner skips a binary section
            const int32_t count = (op >> 3) * 997 + 1;
            const int32_t got = handle_read(buffer.data(), 1, count, handle);
            const size_t want = pos < file.size() ? std::min<size_t>(count, file.size() - pos) : 0;
            FUZZ_CHECK(got == static_cast<int32_t>(want));
            if (want) FUZZ_CHECK(std::memcmp(buffer.data(), file.data() + pos, want) == 0);
            pos += want;
            break;
        }
        case 7: { // a byte
            const int byte = handle_getc(handle);
            FUZZ_CHECK(byte == (pos < file.size() ? static_cast<uint8_t>(file[pos]) : -1));
            if (byte >= 0) ++pos;
            break;
        }
        }
        FUZZ_CHECK(handle_tell(handle) == static_cast<int64_t>(pos));
    }
    FUZZ_CHECK(!handle_error(handle));
    FUZZ_CHECK(handle_close(handle) == 0);
    return 0;
}
