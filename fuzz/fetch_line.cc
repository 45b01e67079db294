// Fuzz target: the buffered handle and fetch_line over arbitrary bytes, with line reads of every
// capacity mixed with block reads, byte reads, push-backs and seeks, checked against a model of
// the file position; pads put the line ends at every offset around the handle's buffer edges.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "line_model.h"
#include "stream/stream.h"

namespace {

int capacity_of(uint8_t value) {
    static constexpr int special[] = {-1, 0, 1, 2, 3, 255, 256, 257};
    return value < 8 ? special[value] : value * 3;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    std::string file;
    const std::string& path = padded_memory_file(&input, &file);
    Handle* handle = handle_open(path.c_str());
    FUZZ_CHECK(handle != nullptr);
    FUZZ_CHECK(handle_length(handle) == static_cast<int64_t>(file.size()));

    size_t pos = 0;
    std::string expected;
    const std::string original = file;
    std::vector<size_t> altered; // where pushed-back bytes stand in for the file's own
    auto restore = [&] {
        for (size_t at : altered)
            file[at] = original[at];
        altered.clear();
    };
    // Every control byte is one operation; after them, line reads of 256 to the end.
    for (size_t step = 0; step < file.size() + 1000; ++step) {
        bool scripted = !input.control.exhausted();
        uint8_t op = scripted ? input.control.byte() : 0;
        if (!scripted && pos >= file.size()) break;
        switch (scripted ? op & 7 : 0) {
        case 0:
        case 1:
        case 2: { // fetch_line into a buffer of exactly its capacity
            int capacity = scripted ? capacity_of(op >> 3) : 256;
            std::unique_ptr<char[]> exact(new char[capacity > 0 ? capacity : 1]);
            int16_t got = fetch_line(exact.get(), 1, static_cast<int16_t>(capacity), handle);
            int want = model_fetch_line(file, &pos, capacity, &expected);
            FUZZ_CHECK(got == want);
            if (got > 0) FUZZ_CHECK(std::memcmp(exact.get(), expected.data(), got) == 0);
            break;
        }
        case 3: { // block read
            int32_t count = (op >> 3) * 37 + 1;
            std::unique_ptr<char[]> exact(new char[count]);
            int32_t got = handle_read(exact.get(), 1, count, handle);
            size_t want = pos < file.size() ? std::min<size_t>(count, file.size() - pos) : 0;
            FUZZ_CHECK(got == static_cast<int32_t>(want));
            if (want) FUZZ_CHECK(std::memcmp(exact.get(), file.data() + pos, want) == 0);
            pos += want;
            break;
        }
        case 4: { // byte read and, when op says so, its push-back
            int byte = handle_getc(handle);
            int want = pos < file.size() ? static_cast<uint8_t>(file[pos]) : -1;
            FUZZ_CHECK(byte == want);
            if (byte >= 0) ++pos;
            if (byte >= 0 && (op & 8)) {
                // The byte itself, or another one: the reads then see that one in its place,
                // until a seek goes back to the file's own bytes.
                int back = op & 16 ? op ^ 0x55 : byte;
                FUZZ_CHECK(handle_ungetc(back, handle) == back);
                --pos;
                file[pos] = static_cast<char>(back);
                if (back != byte) altered.push_back(pos);
            }
            break;
        }
        case 5: { // seek from the start, the current position or the end
            int whence = (op >> 3) % 3;
            int64_t offset = static_cast<int64_t>(op >> 5) * 61 - (whence == 2 ? 200 : 0);
            int64_t base = whence == 0   ? 0
                           : whence == 1 ? static_cast<int64_t>(pos)
                                         : static_cast<int64_t>(file.size());
            if (base + offset < 0) break; // before the start: the runtime's affair
            FUZZ_CHECK(handle_seek(handle, offset, whence) == 0);
            pos = static_cast<size_t>(base + offset);
            restore();
            FUZZ_CHECK(!handle_eof(handle));
            break;
        }
        case 6:
            FUZZ_CHECK(handle_tell(handle) == static_cast<int64_t>(pos));
            break;
        case 7:
            handle_rewind(handle);
            pos = 0;
            restore();
            break;
        }
    }
    FUZZ_CHECK(!handle_error(handle));
    FUZZ_CHECK(handle_close(handle) == 0);
    return 0;
}
