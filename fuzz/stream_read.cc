// Fuzz target: a plain Stream over arbitrary bytes. Block reads of every element size and count
// (zero and negative included), line reads of every length, seeks, tells and a write to the
// read-only file, checked against a model of the position; pads put the reads at buffer edges.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "stream/stream.h"

namespace {

int16_t signed_of(uint8_t value) {
    static constexpr int16_t special[] = {-32768, -2, -1, 0, 1, 2, 255, 256};
    return value < 8 ? special[value] : static_cast<int16_t>(value * 3);
}

void check_null_stream() {
    char byte = 0;
    FUZZ_CHECK(stream_read(&byte, 1, 1, nullptr) == -1);
    FUZZ_CHECK(stream_gets(&byte, 1, nullptr) == nullptr);
    FUZZ_CHECK(stream_write(&byte, 1, 1, nullptr) == -1);
    FUZZ_CHECK(stream_seek(nullptr, 0, 0) == -1);
    FUZZ_CHECK(stream_tell(nullptr) == -1);
    FUZZ_CHECK(stream_flush(nullptr) == -1);
    FUZZ_CHECK(stream_close(nullptr) == -1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    std::string file;
    const std::string& path = padded_memory_file(&input, &file);
    Stream* stream = stream_open(path.c_str(), "rb");
    FUZZ_CHECK(stream != nullptr);
    FUZZ_CHECK(stream->class_id == NO_CLASS && stream->class_data == nullptr);
    const auto length = static_cast<int64_t>(file.size());
    FUZZ_CHECK(stream_length(stream) == length);

    int64_t pos = 0; // positions are 64-bit, as the stream gives them
    auto left = [&] { return std::max<int64_t>(0, length - pos); };
    for (size_t step = 0; step < file.size() + 1000; ++step) {
        bool scripted = !input.control.exhausted();
        if (!scripted && pos >= length) break;
        uint8_t op = scripted ? input.control.byte() : 0;
        switch (scripted ? op & 7 : 0) {
        case 0:
        case 1: { // block read of count elements of one size
            int16_t element = scripted ? signed_of(input.control.byte() % 12) : 1;
            int16_t count = scripted ? signed_of(op >> 3) : 256;
            if (element <= 0 || count <= 0) {
                char byte = 0;
                FUZZ_CHECK(stream_read(&byte, element, count, stream) <= 0);
                FUZZ_CHECK(stream_tell(stream) == pos);
                break;
            }
            std::unique_ptr<char[]> exact(new char[element * count]);
            int16_t got = stream_read(exact.get(), element, count, stream);
            FUZZ_CHECK(got == std::min<int64_t>(count, left() / element));
            if (got > 0)
                FUZZ_CHECK(std::memcmp(exact.get(), file.data() + pos, got * element) == 0);
            int64_t now = stream_tell(stream); // a partial last element may or may not be taken
            FUZZ_CHECK(now >= pos + got * element);
            FUZZ_CHECK(now <= pos + std::min<int64_t>(left(), count * element));
            pos = now;
            break;
        }
        case 2: { // line read: at most n - 1 bytes up to a newline, then a zero byte
            int16_t n = signed_of(op >> 3);
            if (n <= 1) {
                char byte = 'x';
                char* got = stream_gets(&byte, n, stream);
                FUZZ_CHECK(got == nullptr || (got == &byte && byte == '\0'));
                FUZZ_CHECK(stream_tell(stream) == pos);
                break;
            }
            std::unique_ptr<char[]> exact(new char[n]);
            char* got = stream_gets(exact.get(), n, stream);
            int64_t want = std::min<int64_t>(n - 1, left());
            const char* newline = static_cast<const char*>(
                want > 0 ? std::memchr(file.data() + pos, '\n', static_cast<size_t>(want))
                         : nullptr);
            if (newline) want = newline - (file.data() + pos) + 1;
            if (want == 0) {
                FUZZ_CHECK(got == nullptr);
                break;
            }
            FUZZ_CHECK(got == exact.get());
            FUZZ_CHECK(std::memcmp(got, file.data() + pos, static_cast<size_t>(want)) == 0 &&
                       got[want] == '\0');
            pos += want;
            break;
        }
        case 3: { // seek, within the file or past its end
            int16_t whence = (op >> 3) % 4;
            int64_t offset = static_cast<int64_t>(op >> 5) * 97 - (whence == 2 ? 300 : 0);
            int64_t base = whence == 0 ? 0 : whence == 1 ? pos : length;
            int16_t result = stream_seek(stream, offset, whence);
            if (whence == 3 || base + offset < 0) {
                FUZZ_CHECK(result != 0); // no such origin, or before the start
                pos = stream_tell(stream);
                break;
            }
            FUZZ_CHECK(result == 0);
            pos = base + offset;
            break;
        }
        case 4:
            FUZZ_CHECK(stream_tell(stream) == pos);
            FUZZ_CHECK(stream_length(stream) == length);
            break;
        case 5: { // the file is open for reading only: a write fails and moves nothing
            FUZZ_CHECK(stream_write("abc", 1, 3, stream) <= 0);
            FUZZ_CHECK(stream_tell(stream) == pos);
            break;
        }
        case 6:
            FUZZ_CHECK(stream_flush(stream) == 0);
            FUZZ_CHECK(stream_tell(stream) == pos);
            break;
        case 7: // direct block read from the handle, as the scanner does for binary data
            if (op & 8) {
                std::unique_ptr<char[]> exact(new char[256]);
                int32_t got = handle_read(exact.get(), 1, 256, stream->handle);
                FUZZ_CHECK(got == std::min<int64_t>(256, left()));
                if (got > 0) FUZZ_CHECK(std::memcmp(exact.get(), file.data() + pos, got) == 0);
                pos += got;
            } else {
                check_null_stream();
            }
            break;
        }
    }
    FUZZ_CHECK(stream_close(stream) == 0);
    return 0;
}
