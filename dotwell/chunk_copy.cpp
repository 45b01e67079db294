// The copy step of a rewrite: the input chunk by chunk (a line, or 511 bytes of a longer one),
// dropping the chunks that begin with control-D when asked to.
#include "dotwell/dotwell.h"

namespace dotwell {

void copy_chunks(DosTextReader& reader, DosTextWriter& writer, bool strip_ctrl_d) {
    for (;;) {
        Chunk chunk = next_chunk(reader);
        if ((chunk.length == 0 && !chunk.newline) || writer.error != 0) return;
        // A chunk that is only a newline begins with that newline, never with control-D.
        if (strip_ctrl_d && chunk.length > 0 && chunk.text[0] == 0x04) continue;
        write_chunk(writer, chunk);
    }
}

std::string rewrite_bytes(std::string_view input, bool strip_ctrl_d) {
    std::string out;
    DosTextReader reader = reader_over_memory(input);
    DosTextWriter writer = writer_to(string_sink(out));
    copy_chunks(reader, writer, strip_ctrl_d);
    flush_writer(writer);
    return out;
}

} // namespace dotwell
