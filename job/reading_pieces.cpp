// The pieces of a document's lines out of blocks of its bytes. A piece is at most capacity - 1
// bytes through the first CR or LF, with the partner byte of a two-byte ending (CR LF, LF CR)
// when it follows: the rule of the stream's line reader, which the tests hold this to.
#include "job/reading_pieces.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stream/bounded_stream.h"
#include "stream/stream.h"

namespace {

constexpr int32_t pieceLimit = readingPieceCapacity - 1;
constexpr auto blockSize = static_cast<int32_t>(sizeof(ReadingPieces::block));

int32_t ReadBlock(ReadingPieces* pieces, char* to, int32_t want) {
    Stream* stream = pieces->stream;
    if (stream->class_id == bounded_class_id) return bounded_read_bytes(to, want, stream);
    return handle_read(to, 1, want, stream->handle);
}

// At least want bytes buffered, unless the input ends first.
void Fill(ReadingPieces* pieces, int32_t want) {
    if (pieces->end - pieces->at >= want || pieces->ended) return;
    const int32_t kept = pieces->end - pieces->at;
    std::memmove(pieces->block, pieces->block + pieces->at, static_cast<std::size_t>(kept));
    pieces->slashFree = pieces->slashFree > pieces->at ? pieces->slashFree - pieces->at : 0;
    pieces->at = 0;
    pieces->end = kept;
    while (pieces->end < want && !pieces->ended) {
        const int32_t got = ReadBlock(pieces, pieces->block + pieces->end, blockSize - pieces->end);
        if (got <= 0)
            pieces->ended = true;
        else
            pieces->end += got;
    }
}

// Where a piece of span bytes at from ends: the index of its first CR or LF, or -1 when it has
// none; and whether a '/' comes before that, all in one pass (code without one names no font).
int32_t FindEnding(const char* from, int32_t span, bool* slash) {
    int32_t at = 0;
    bool seen = false;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i solidus = _mm_set1_epi8('/');
    for (; at + 16 <= span; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const auto ends = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        const auto slashes =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, solidus)));
        if (ends != 0) {
            const int first = __builtin_ctz(ends);
            *slash = seen || (slashes & ((1u << first) - 1)) != 0;
            return at + first;
        }
        seen = seen || slashes != 0;
    }
#endif
    for (; at < span; ++at) {
        const char c = from[at];
        if (c == '\n' || c == '\r') break;
        seen = seen || c == '/';
    }
    *slash = seen;
    return at < span ? at : -1;
}

bool EndsLine(char c) {
    return c == '\n' || c == '\r';
}

// The offset of the first byte at or after from (an offset of bytes[0]) that is c, or to.
int64_t NextOf(const char* bytes, int64_t base, int64_t from, int64_t to, char c) {
    const void* hit = std::memchr(bytes + (from - base), c, static_cast<std::size_t>(to - from));
    return hit != nullptr ? base + (static_cast<const char*>(hit) - bytes) : to;
}

// Where the pieces of the quiet stretch stand, in offsets from where it began: the line that
// holds the bytes up to known began at lineStart (or the stretch did: a read begins a piece);
// the next '%' and '/' at or after the bytes searched for each (the end: none before it).
struct QuietScan {
    int64_t lineStart = 0;
    int64_t known = 0;
    int64_t percentFrom = 0;
    int64_t percent = -1;
    int64_t slashFrom = 0;
    int64_t slash = -1;
};

// Moves what is known of the line start up to offset at, over bytes that hold offset base at
// index 0: only the bytes after the last line end matter, so they are looked at from the back.
void LearnLineStart(QuietScan* scan, const char* bytes, int64_t base, int64_t at) {
    for (int64_t i = at; i > scan->known; --i)
        if (EndsLine(bytes[i - 1 - base])) {
            scan->lineStart = i;
            break;
        }
    scan->known = at;
}

// The start of the piece that holds offset at: a line is cut every pieceLimit bytes.
int64_t PieceStartOf(const QuietScan& scan, int64_t at) {
    return scan.lineStart + (at - scan.lineStart) / pieceLimit * pieceLimit;
}

} // namespace

void StartPieces(ReadingPieces* pieces, Stream* stream) {
    pieces->stream = stream;
    pieces->inBlocks = stream != nullptr && !handle_is_stdin(stream->handle);
    pieces->bytes = pieces->block;
    if (!pieces->inBlocks || stream->class_id == bounded_class_id) return;
    int32_t count = 0;
    if (const unsigned char* rest = handle_buffered_rest(stream->handle, &count)) {
        pieces->bytes = reinterpret_cast<const char*>(rest);
        pieces->at = 0;
        pieces->end = count;
        pieces->ended = true;
    }
}

std::string_view NextPiece(ReadingPieces* pieces) {
    if (!pieces->inBlocks) {
        const int16_t n = stream_read(pieces->line, 1, readingPieceCapacity, pieces->stream);
        if (n <= 0) return {};
        pieces->slash = std::memchr(pieces->line, '/', static_cast<std::size_t>(n)) != nullptr;
        return {pieces->line, static_cast<std::size_t>(n)};
    }
    if (pieces->end - pieces->at < readingPieceCapacity && !pieces->ended)
        Fill(pieces, readingPieceCapacity); // the longest piece and the byte after it
    const int32_t available = pieces->end - pieces->at;
    if (available <= 0) return {};
    const char* from = pieces->bytes + pieces->at;
    const int32_t span = available < pieceLimit ? available : pieceLimit;
    const int32_t ending = FindEnding(from, span, &pieces->slash);
    int32_t count = ending >= 0 ? ending + 1 : span;
    if (ending >= 0 && count < available && from[count] == (from[ending] == '\n' ? '\r' : '\n'))
        count += 1;
    pieces->at += count;
    return {from, static_cast<std::size_t>(count)};
}

int64_t PassBytes(ReadingPieces* pieces, int64_t bytes) {
    int64_t held = 0;
    if (!pieces->inBlocks) {
        while (bytes > 0) {
            const auto want = static_cast<int32_t>(bytes < blockSize ? bytes : blockSize);
            const int32_t got = ReadBlock(pieces, pieces->block, want);
            if (got <= 0) break;
            held += got;
            bytes -= got;
        }
        return held;
    }
    while (bytes > 0) {
        Fill(pieces, 1);
        const int32_t available = pieces->end - pieces->at;
        if (available <= 0) break;
        const auto take = static_cast<int32_t>(bytes < available ? bytes : available);
        pieces->at += take;
        held += take;
        bytes -= take;
    }
    return held;
}

QuietPieces PassQuietPieces(ReadingPieces* pieces) {
    QuietPieces quiet;
    if (!pieces->inBlocks) return quiet;
    // The next piece begins with '%' (comments come in runs): nothing is quiet.
    if (pieces->at < pieces->end && pieces->bytes[pieces->at] == '%') return quiet;
    QuietScan scan;
    if (pieces->slashFree > pieces->at) scan.slashFrom = pieces->slashFree - pieces->at;
    char last = 0; // the last byte passed
    for (bool found = false; !found;) {
        const char* bytes = pieces->bytes + pieces->at;
        const int64_t base = quiet.bytes; // the offset of bytes[0]
        const int64_t end = base + (pieces->end - pieces->at);
        int64_t stop = end; // the start of the first piece that is not quiet, or where to go on
        while (!found) {
            if (scan.percent < scan.percentFrom)
                scan.percent = NextOf(bytes, base, scan.percentFrom, end, '%');
            if (scan.slash < scan.slashFrom)
                scan.slash = NextOf(bytes, base, scan.slashFrom, end, '/');
            const bool slash = scan.slash < scan.percent;
            const int64_t hit = slash ? scan.slash : scan.percent;
            if (hit == end) break;
            LearnLineStart(&scan, bytes, base, hit);
            const int64_t piece = PieceStartOf(scan, hit);
            found = slash || piece == hit;
            if (found) stop = piece;
            if (!slash) scan.percentFrom = hit + 1;
        }
        if (!found) { // every piece that ends before the end is quiet; the last may go on
            scan.percentFrom = scan.slashFrom = end;
            scan.percent = scan.slash = -1;
            LearnLineStart(&scan, bytes, base, end);
            if (!pieces->ended) stop = PieceStartOf(scan, end);
        }
        if (stop > base) last = bytes[stop - 1 - base];
        pieces->at += static_cast<int32_t>(stop - base);
        quiet.bytes = stop;
        if (found) {
            pieces->slashFree = pieces->at + static_cast<int32_t>(scan.slash - stop);
        } else {
            if (pieces->ended) break;
            pieces->slashFree = pieces->at + static_cast<int32_t>(scan.slashFrom - stop);
            Fill(pieces, pieces->end - pieces->at + 1);
        }
    }
    quiet.endsLine = quiet.bytes > 0 && EndsLine(last);
    quiet.holdsLineEnd = scan.lineStart > 0;
    return quiet;
}
