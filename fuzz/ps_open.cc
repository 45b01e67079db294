// Fuzz target: header classification through ps_open over arbitrary bytes, from a file or from
// standard input, checked against a model of the rule; then the whole input read through the
// PostScript stream (line reads of the given counts mixed with direct block reads), which must
// give back every byte in order (standard input's header line from the push-back, never more of
// it than a read's count) and change an exit-server job's kind only as its lines say.
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "header_model.h"
#include "line_model.h"
#include "stdin_input.h"
#include "stream/font_stream.h"
#include "stream/ps_stream.h"

namespace {

// The class checks: an operation of one class refuses a stream of another.
void check_foreign_streams(const std::string& path, Stream* ps) {
    Stream* plain = stream_open(path.c_str(), "rb");
    FUZZ_CHECK(plain != nullptr);
    char buffer[256];
    FUZZ_CHECK(ps_read(buffer, 1, 256, plain) == -1);
    FUZZ_CHECK(font_read(buffer, 1, 256, plain) == -1);
    FUZZ_CHECK(ps_kind(plain) == -1 && ps_major(plain) == -1 && ps_minor(plain) == -1);
    FUZZ_CHECK(ps_close(plain) == -1 && font_close(plain) == -1);
    FUZZ_CHECK(font_lookup_name(plain) == nullptr);
    FUZZ_CHECK(stream_close(plain) == 0);
    if (ps && ps->class_id != font_class_id) {
        FUZZ_CHECK(font_read(buffer, 1, 256, ps) == -1);
        FUZZ_CHECK(font_lookup_name(ps) == nullptr);
    }
}

FileKind kind_after_line(FileKind kind, const std::string& line) {
    if (kind != KindExitServer) return kind;
    if (line.compare(0, 12, "%%BeginFont:") == 0) return KindExitServerFont;
    if (line.compare(0, 15, "%%BeginProcSet:") == 0) return KindExitServerProcSet;
    return kind;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    stdin_from_memory_file();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    const bool from_stdin = input.control.byte() & 1;
    std::string file;
    const std::string& file_path = padded_memory_file(&input, &file);
    if (from_stdin) rewind_stdin();
    const std::string path = from_stdin ? "StdIn" : file_path;

    size_t first_end = 0;
    std::string first;
    int n = model_fetch_line(file, &first_end, 256, &first);
    HeaderModel want = model_classify(first.data(), n);

    Stream* stream = ps_open(path.c_str());
    check_foreign_streams(file_path, stream);
    if (want.kind == KindPackedFont &&
        from_stdin) { // a packed font is opened by its name, so never from here
        FUZZ_CHECK(stream == nullptr);
        return 0;
    }
    if (want.kind == KindPackedFont) {
        // A packed font: a font stream, or nothing when its first segment is not a font.
        if (stream) {
            FileKind kind = ps_kind(stream);
            FUZZ_CHECK(kind == KindUnknown || kind == KindPackedFont || kind == KindExitServerFont);
            FUZZ_CHECK(kind != KindPackedFont || file[1] == 1);
            std::unique_ptr<char[]> buffer(new char[256]);
            for (int calls = 0; calls < 1000000 && stream_read(buffer.get(), 1, 256, stream) > 0;)
                ++calls;
            FUZZ_CHECK(stream_close(stream) == 0);
        } else {
            FUZZ_CHECK(file[1] == 1);
        }
        return 0;
    }
    FUZZ_CHECK(stream != nullptr);
    FUZZ_CHECK(stream->class_id > 0 && stream->class_data != nullptr);
    FUZZ_CHECK(ps_kind(stream) == want.kind);
    if (want.version_comparable) {
        FUZZ_CHECK(ps_major(stream) == want.major);
        FUZZ_CHECK(ps_minor(stream) == want.minor);
    }

    // A file is read again from its start; standard input goes on after its header line, which
    // the stream hands out first.
    size_t pos = from_stdin ? first_end : 0;
    std::string pending = from_stdin && n > 0 ? first : std::string();
    FileKind kind = want.kind;
    std::string line;
    for (size_t step = 0; step < file.size() + 1000; ++step) {
        bool scripted = !input.control.exhausted();
        uint8_t op = scripted ? input.control.byte() : 0;
        if (scripted && (op & 3) == 3) { // a direct block read, bypassing the stream
            int32_t count = (op >> 2) * 9 + 1;
            std::unique_ptr<char[]> exact(new char[count]);
            int32_t got = handle_read(exact.get(), 1, count, stream->handle);
            size_t left = file.size() - pos;
            FUZZ_CHECK(got == static_cast<int32_t>(std::min<size_t>(count, left)));
            if (got > 0) FUZZ_CHECK(std::memcmp(exact.get(), file.data() + pos, got) == 0);
            pos += got;
            continue;
        }
        int capacity = scripted ? 2 + (op >> 2) * 5 : 256;
        std::unique_ptr<char[]> exact(new char[capacity]);
        int16_t got = stream_read(exact.get(), 1, static_cast<int16_t>(capacity), stream);
        int expected;
        if (!pending.empty()) { // standard input's header line, as much as the count takes
            line = pending.substr(0, capacity);
            pending.erase(0, line.size());
            expected = static_cast<int>(line.size());
        } else {
            expected = model_fetch_line(file, &pos, capacity, &line);
        }
        FUZZ_CHECK(got == expected);
        if (got <= 0) {
            if (!scripted) break;
            continue;
        }
        FUZZ_CHECK(std::memcmp(exact.get(), line.data(), got) == 0);
        kind = kind_after_line(kind, line);
        FUZZ_CHECK(ps_kind(stream) == kind);
    }
    FUZZ_CHECK(pos == file.size() && pending.empty());
    FUZZ_CHECK(stream_close(stream) == 0);
    return 0;
}
