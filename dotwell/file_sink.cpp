// The sink that writes the program's output file: each full buffer is written at once, and every
// few megabytes the kernel is asked to start sending what was written on to the disk, unless a
// thread beside the copy does that.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

namespace dotwell {

namespace {

// What has been written is sent on to the disk in steps of this size.
constexpr uint64_t writeback_step = 8 * 1024 * 1024;

int write_to_file(void* state, const unsigned char* bytes, size_t length) {
    auto& file = *static_cast<FileSink*>(state);
    if (int error = platform::write_all(file.fd, bytes, length); error != 0) return error;
    file.written += length;
    if (file.start_writeback && file.written - file.writeback_start >= writeback_step) {
        platform::start_writeback(file.fd, file.writeback_start,
                                  file.written - file.writeback_start);
        file.writeback_start = file.written;
    }
    return 0;
}

} // namespace

ByteSink file_sink(FileSink& file) {
    return {write_to_file, &file};
}

} // namespace dotwell
