// The copy step of a rewrite: the input chunk by chunk (a line, or 511 bytes of a longer one),
// dropping the chunks that begin with control-D when asked to.
#include "dotwell/dotwell.h"

namespace dotwell {

void copy_chunks(DosTextReader& reader, DosTextWriter& writer, bool strip_ctrl_d) {
    unsigned char line_buffer[max_chunk + 1];
    for (;;) {
        size_t n = read_chunk(reader, line_buffer);
        if (n == 0 || writer.error != 0) return;
        if (strip_ctrl_d && line_buffer[0] == 0x04) continue;
        write_bytes(writer, line_buffer, n);
    }
}

std::string rewrite_bytes(std::string_view input, bool strip_ctrl_d) {
    std::string out;
    DosTextReader reader = reader_over_memory(input);
    DosTextWriter writer = writer_to_memory(out);
    copy_chunks(reader, writer, strip_ctrl_d);
    return out;
}

} // namespace dotwell
