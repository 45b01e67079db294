// The copy step of a rewrite: the input chunk by chunk (a line, or 511 bytes of a longer one),
// dropping the chunks that begin with control-D when asked to.
#include "dotwell/dotwell.h"

namespace dotwell {

ChunkEnd copy_next_chunk(DosTextReader& reader, DosTextWriter& writer, bool strip_ctrl_d) {
    Chunk chunk = next_chunk(reader);
    if ((chunk.length == 0 && !chunk.newline) || writer.error != 0) return ChunkEnd::input;
    // A chunk that is only a newline begins with that newline, never with control-D.
    if (!(strip_ctrl_d && chunk.length > 0 && chunk.text[0] == 0x04)) write_chunk(writer, chunk);
    return chunk.newline ? ChunkEnd::line : ChunkEnd::chunk;
}

void copy_chunks(DosTextReader& reader, DosTextWriter& writer, bool strip_ctrl_d) {
    while (copy_next_chunk(reader, writer, strip_ctrl_d) != ChunkEnd::input) {
    }
}

std::string rewrite_bytes(std::string_view input, bool strip_ctrl_d, CopyFunction copy) {
    std::string out;
    DosTextReader reader = reader_over_memory(input);
    DosTextWriter writer = writer_to(string_sink(out));
    copy(reader, writer, strip_ctrl_d);
    flush_writer(writer);
    return out;
}

} // namespace dotwell
