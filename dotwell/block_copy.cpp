// The copy step by blocks: the bytes that matter are found with memchr-class scans over a whole
// block, and the runs between them go to the writer converted at once. Without -s every byte is
// copied whatever the lines' lengths; with -s, only the control-D bytes at a line's start are
// left out (and the line end of a line that held nothing else).
#include "dotwell/dotwell.h"

#include <cstring>

namespace dotwell {

namespace {

constexpr unsigned char control_d = 0x04;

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

// With -s: the control-D bytes at the start of a line are left out, and the line end after them
// when nothing else is on the line. LINE_START: the byte before the block ended a line (or there
// is none); IN_RUN: the block begins inside such a run of control-D bytes.
void copy_stripping(DosTextReader& reader, DosTextWriter& writer) {
    bool line_start = true, in_run = false, after_cr = false;
    while (writer.error == 0) {
        const RawBlock block = next_block(reader);
        if (block.length == 0) return;
        const unsigned char* const b = block.bytes;
        // The last byte waits for the next block, since it may be a final 0x1A.
        const size_t take = block.to_end ? block.length : block.length - 1;
        size_t at = 0, from = 0; // what is handled; the start of the bytes still to be written
        auto write_kept = [&](size_t end) {
            if (end > from) {
                write_raw_text(writer, b + from, end - from, after_cr);
                after_cr = b[end - 1] == '\r';
            }
        };
        while (at < take) {
            if (in_run) {
                while (at < take && b[at] == control_d)
                    ++at;
                if (at == take) break; // the run goes on in the next block
                in_run = false;
                if (b[at] == '\n') {
                    ++at;
                } else if (b[at] == '\r' && at + 1 < block.length && b[at + 1] == '\n') {
                    at += 2;
                }
                from = at;
                continue;
            }
            const bool starts_line = at == 0 ? line_start : b[at - 1] == '\n';
            if (starts_line && b[at] == control_d) {
                write_kept(at);
                in_run = true;
                continue;
            }
            auto mark = static_cast<const unsigned char*>(
                std::memchr(b + at + 1, control_d, take - at - 1));
            at = mark == nullptr ? take : static_cast<size_t>(mark - b);
        }
        if (!in_run) write_kept(at);
        if (at > 0) line_start = b[at - 1] == '\n';
        consume(reader, at);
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
