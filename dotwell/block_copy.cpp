// The copy step by blocks: the bytes that matter are found with memchr-class scans over a whole
// block, and runs of whole lines go to the writer converted at once. Only chunks that begin with
// control-D are dropped, so without -s every byte is copied whatever the lines' lengths; with
// -s, a line that holds a 0x04 anywhere goes chunk by chunk, as the reference copy takes it.
#include "dotwell/dotwell.h"

#include <cstring>

namespace dotwell {

namespace {

constexpr unsigned char control_d = 0x04;

// The last LF of the first LENGTH bytes, or null. Searched from the end, where a block's last
// line end lies within a line's length; memrchr is not in every C library.
const unsigned char* last_lf_in(const unsigned char* bytes, size_t length) {
    while (length > 0)
        if (bytes[--length] == '\n') return bytes + length;
    return nullptr;
}

// The line that begins where the reader stands, chunk by chunk.
void copy_line_by_chunks(DosTextReader& reader, DosTextWriter& writer) {
    while (copy_next_chunk(reader, writer, true) == ChunkEnd::chunk) {
    }
}

// Without -s: all but the block's last byte, which may be a final 0x1A, until the end is known.
void copy_all(DosTextReader& reader, DosTextWriter& writer) {
    bool after_cr = false;
    while (writer.error == 0) {
        const RawBlock block = next_block(reader);
        if (block.length == 0) return;
        const size_t take = block.to_end ? block.length : block.length - 1;
        write_raw_text(writer, block.bytes, take, after_cr);
        after_cr = block.bytes[take - 1] == '\r';
        consume(reader, take);
    }
}

// With -s: the block's whole lines (all of it at the end), each begun at a chunk start, so that
// the byte before each run written is no CR. The line after the last LF waits for the next
// block, unless the block holds no LF at all.
void copy_stripping(DosTextReader& reader, DosTextWriter& writer) {
    while (writer.error == 0) {
        const RawBlock block = next_block(reader);
        if (block.length == 0) return;
        size_t take = block.length;
        if (!block.to_end) {
            const unsigned char* last_lf = last_lf_in(block.bytes, take);
            if (last_lf == nullptr) {
                copy_line_by_chunks(reader, writer); // longer than the buffer
                continue;
            }
            take = static_cast<size_t>(last_lf - block.bytes) + 1;
        }
        const unsigned char* const lines = block.bytes;
        auto mark = static_cast<const unsigned char*>(std::memchr(lines, control_d, take));
        if (mark == nullptr) {
            write_raw_text(writer, lines, take, false);
            consume(reader, take);
            continue;
        }
        // The lines before the one with the 0x04 at once, that line by chunks.
        const unsigned char* lf = last_lf_in(lines, static_cast<size_t>(mark - lines));
        const size_t before = lf == nullptr ? 0 : static_cast<size_t>(lf - lines) + 1;
        write_raw_text(writer, lines, before, false);
        consume(reader, before);
        copy_line_by_chunks(reader, writer);
    }
}

} // namespace

void copy_blocks(DosTextReader& reader, DosTextWriter& writer, bool strip_ctrl_d) {
    if (strip_ctrl_d)
        copy_stripping(reader, writer);
    else
        copy_all(reader, writer);
}

} // namespace dotwell
