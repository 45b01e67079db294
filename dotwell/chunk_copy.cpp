// The copy step of a rewrite: the input chunk by chunk (a line, or 511 bytes of a longer one),
// without the control-D bytes at the start of a line when asked to. The reference of the copy
// by blocks.
#include "dotwell/dotwell.h"

namespace dotwell {

void copy_chunks(DosTextReader& reader, DosTextWriter& writer, bool strip_ctrl_d) {
    bool line_start = true; // the chunk begins a line, or follows control-D bytes that did
    for (;;) {
        Chunk chunk = next_chunk(reader);
        if ((chunk.length == 0 && !chunk.newline) || writer.error != 0) return;
        if (strip_ctrl_d && line_start) {
            size_t skip = 0;
            while (skip < chunk.length && chunk.text[skip] == 0x04)
                ++skip;
            chunk.text += skip;
            chunk.length -= skip;
            // Only control-D bytes so far: the line is dropped if it ends here, and the
            // stripping goes on into its next chunk if it does not.
            if (skip > 0 && chunk.length == 0) continue;
        }
        write_chunk(writer, chunk);
        line_start = chunk.newline;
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
