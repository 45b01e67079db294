// dotwell: rewrites one PostScript file in place with a head comment, an optional line-screen
// block, an optional timing prologue, and optionally without the control-D bytes at line starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace dotwell {

// ---- Option parser -------------------------------------------------------------------------
// The parser's state is global, as the program's callers expect of a getopt. The program never
// resets it; reset_getopt() exists for drivers that parse more than one argument vector. The
// index and the position count as far as the words go, however many and however long they are.
extern int optind;     // index of the word being examined; starts at 1
extern size_t optpos;  // index of the next letter in that word; 1 means the start of a word
extern char* optarg;   // argument of the option just returned, pointing into argv; or null
extern int16_t optopt; // option character last examined, sign-extended from its byte
extern int16_t opterr; // while nonzero, the parser writes its messages to the error output

// Returns the next option letter, '?' after an illegal letter or a missing argument (having
// written its message to fd 2 in three writes), or -1 when the options end.
int16_t getopt(int argc, char* const argv[], const char* list);
void reset_getopt();

// Writes "***** Warning: TEXT\n" to the error output.
void warning(std::string_view text);
// The text of the last warning written, "" before the first.
const std::string& last_warning();

// ---- DOS text files ------------------------------------------------------------------------
// Reading turns CR LF into one newline (a lone CR or LF passes as it is) and leaves out a 0x1A
// that is the input's last byte; a 0x1A anywhere else is data.
struct DosTextReader {
    int fd = -1; // -1: reading from memory
    const unsigned char* data = nullptr;
    size_t begin = 0;
    size_t end = 0;
    bool at_end_of_source = false;
    int error = 0; // errno of a failed read; the reader then delivers nothing more
    std::unique_ptr<unsigned char[]> owned;
    size_t capacity = 0; // of OWNED
};
DosTextReader reader_over_memory(std::string_view bytes);
// BUFFER_SIZE, at least min_reader_buffer, is how much one refill holds; a fuzz target takes
// small ones to put the block edges at every offset.
inline constexpr size_t reader_buffer_size = 1024 * 1024;
DosTextReader reader_over_file(int fd, size_t buffer_size = reader_buffer_size);

// The longest chunk a read brings: the bytes up to and including the next newline, at most this.
inline constexpr size_t max_chunk = 511;
// A chunk as the reader holds it: TEXT (no newline in it), then one newline if NEWLINE. It stays
// valid until the next read. An empty chunk without newline marks the end.
struct Chunk {
    const unsigned char* text;
    size_t length;
    bool newline;
};
Chunk next_chunk(DosTextReader& reader);
// The same chunk copied to OUT (max_chunk bytes of room); returns its length, 0 at the end.
size_t read_chunk(DosTextReader& reader, unsigned char* out);

// The raw bytes the reader holds, for a copy that takes them a block at a time: the buffer is
// topped up first when fewer than look_ahead are left. TO_END: they run to the input's end (a
// final 0x1A already left out); until then there are at least look_ahead of them. An empty
// block marks the end.
inline constexpr size_t look_ahead = max_chunk + 2;
inline constexpr size_t min_reader_buffer = 2 * look_ahead;
struct RawBlock {
    const unsigned char* bytes;
    size_t length;
    bool to_end;
};
RawBlock next_block(DosTextReader& reader);
// Takes COUNT bytes of the block off the front of what the reader holds.
void consume(DosTextReader& reader, size_t count);

// Where a writer's full buffer goes: WRITE takes all LENGTH bytes and returns 0 or the errno of
// the failure. STATE is the sink's own record: the string, the file.
struct ByteSink {
    int (*write)(void* state, const unsigned char* bytes, size_t length) = nullptr;
    void* state = nullptr;
};
// Appends to OUT; never fails.
ByteSink string_sink(std::string& out);
// A descriptor written as it is, with writeback to the disk started as the file grows so that
// the final fsync has little left to wait for. The sink neither owns nor closes the descriptor.
struct FileSink {
    int fd = -1;
    bool start_writeback = true;  // false where a thread beside the copy does it
    uint64_t written = 0;         // bytes written so far
    uint64_t writeback_start = 0; // where the next writeback starts
};
ByteSink file_sink(FileSink& file);

// Writing turns every newline into CR LF. The writer fills its buffer and hands it to its sink
// when it is full and when it is flushed.
inline constexpr size_t writer_buffer_size = 1024 * 1024;
struct DosTextWriter {
    ByteSink sink;
    std::unique_ptr<unsigned char[]> buffer; // capacity + spill bytes
    size_t capacity = 0;
    size_t used = 0;  // below capacity between calls
    size_t piece = 0; // the most raw bytes write_raw_text converts at once
    int error = 0;    // errno of the first failed write; later writes are dropped
};
// CAPACITY, at least 1, is the buffer's size; a fuzz target takes small ones to put the
// hand-overs at every offset.
DosTextWriter writer_to(ByteSink sink, size_t capacity = writer_buffer_size);
void write_bytes(DosTextWriter& writer, const unsigned char* bytes, size_t length);
void write_line(DosTextWriter& writer, std::string_view line); // the line and one newline
void write_chunk(DosTextWriter& writer, const Chunk& chunk);
// Hands what is buffered to the sink; returns the first error, 0 when all was written.
int flush_writer(DosTextWriter& writer);

// Writes raw bytes as a DOS text read and written again would have them (add_carriage_returns),
// converted straight into the buffer a piece at a time; the sink gets the same hand-overs that
// write_bytes would give it. AFTER_CR: the byte before BYTES was a CR.
void write_raw_text(DosTextWriter& writer, const unsigned char* bytes, size_t length,
                    bool after_cr);

// ---- Line ends of raw bytes ----------------------------------------------------------------
// Reading DOS text and writing it again, in one step over raw bytes: a CR goes before every LF
// that does not follow a CR, and every other byte stays. AFTER_CR tells whether the byte before
// IN was a CR. OUT has room for 2 * LENGTH + vector_slack bytes, since a vector store may reach
// past the last byte written; returns the count of bytes written.
inline constexpr size_t vector_slack = 32;
size_t add_carriage_returns(const unsigned char* in, size_t length, bool after_cr,
                            unsigned char* out);
// The portable way, and the reference of the others.
size_t add_carriage_returns_portable(const unsigned char* in, size_t length, bool after_cr,
                                     unsigned char* out);
#if defined(__x86_64__)
// 32 bytes at a time; only where cpu_has_avx2().
size_t add_carriage_returns_avx2(const unsigned char* in, size_t length, bool after_cr,
                                 unsigned char* out);
// 32 bytes at a time without a branch; only where cpu_has_avx512_compress().
size_t add_carriage_returns_avx512(const unsigned char* in, size_t length, bool after_cr,
                                   unsigned char* out);
#endif
bool cpu_has_avx2();
bool cpu_has_avx512_compress(); // AVX-512 with byte compress (VBMI2), byte permutes (VBMI), BMI2

// ---- The rewrite ---------------------------------------------------------------------------
// Copies the reader to the writer chunk by chunk; with strip_ctrl_d, the 0x04 bytes at the start
// of a line are left out, and the line too when it held nothing else. Errors are left in the
// reader and the writer. The reference of copy_blocks.
void copy_chunks(DosTextReader& reader, DosTextWriter& writer, bool strip_ctrl_d);
// The same bytes out, found a block at a time: the runs between the 0x04 bytes at line starts
// are converted at once. The copy that the program makes.
void copy_blocks(DosTextReader& reader, DosTextWriter& writer, bool strip_ctrl_d);
using CopyFunction = void (*)(DosTextReader&, DosTextWriter&, bool);
// The copy over memory, as the file's own lines come out of a rewrite.
std::string rewrite_bytes(std::string_view input, bool strip_ctrl_d,
                          CopyFunction copy = copy_blocks);

// The -l argument: optional blanks and tabs, an optional sign, digits up to the first other
// character; the number modulo 65536 read as signed. No digits give 0.
int16_t convert_line_screen(const char* text);
inline bool line_screen_in_range(int16_t frequency) {
    return frequency >= 0 && frequency <= 400;
}
// Whether the -l argument is a screen the program writes: a whole number from 1 to 400 in
// decimal digits alone (no sign, blank or other character).
bool line_screen_as_typed(const char* text);

// ---- Texts ---------------------------------------------------------------------------------
using TextBlock = std::span<const std::string_view>;
extern const TextBlock usage_text;
extern const TextBlock help_text;
extern const TextBlock long_help_text; // --help, on the standard output
extern const TextBlock head_comment;
extern const TextBlock timing_prologue;
extern const std::string_view version_line;

void write_text(DosTextWriter& output, TextBlock block);
void write_screen_block(DosTextWriter& output, std::string_view password, int16_t frequency);
void write_timing_prologue(DosTextWriter& output);
std::string text_block_string(TextBlock block); // every line followed by "\n"

// ---- The main routine ----------------------------------------------------------------------
// The guard beside the file rewritten: a second name of the original from the start of a rewrite
// until the new file has replaced it, so that a second run in the folder is refused.
inline constexpr const char* temp_name = "$DOTWELL.$$$";
// The new file's name beside the job while it is written, until it replaces the job.
inline constexpr const char* new_file_name = "$DOTWELL.NEW";

// The moments of a rewrite a test may act at: the guard made; the new file created, empty; its
// bytes written; it synced and closed; it put in the job's place, the guard still there.
enum class RewriteStep { guard_made, new_file_created, copied, synced, replaced };

// What a run takes from outside besides its arguments. Tests replace the free-space source and
// act at the steps of the rewrite; the program uses the defaults.
struct RunHooks {
    uint64_t (*free_bytes)() = nullptr; // null: free space of the file's folder
    void (*at_step)(RewriteStep step) = nullptr;
};

// Runs the program over argv; returns the exit status (0, 1 or 255).
int dotwell_main(int argc, char** argv, const RunHooks& hooks = {});

} // namespace dotwell
