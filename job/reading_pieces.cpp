// The pieces of a document's lines out of blocks of its bytes. A piece is at most capacity - 1
// bytes through the first CR or LF, with the partner byte of a two-byte ending (CR LF, LF CR)
// when it follows: the rule of the stream's line reader, which the tests hold this to.
#include "job/reading_pieces.h"

#include <cstring>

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

} // namespace

void StartPieces(ReadingPieces* pieces, Stream* stream) {
    pieces->stream = stream;
    pieces->inBlocks = stream != nullptr && !handle_is_stdin(stream->handle);
}

std::string_view NextPiece(ReadingPieces* pieces) {
    if (!pieces->inBlocks) {
        const int16_t n = stream_read(pieces->line, 1, readingPieceCapacity, pieces->stream);
        return n > 0 ? std::string_view(pieces->line, static_cast<std::size_t>(n))
                     : std::string_view();
    }
    Fill(pieces, readingPieceCapacity); // the longest piece and the byte after it
    const int32_t available = pieces->end - pieces->at;
    if (available <= 0) return {};
    const char* from = pieces->block + pieces->at;
    const auto span = static_cast<std::size_t>(available < pieceLimit ? available : pieceLimit);
    const void* lf = std::memchr(from, '\n', span);
    const std::size_t beforeLf =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : span;
    const void* cr = std::memchr(from, '\r', beforeLf);
    const auto* ending = static_cast<const char*>(cr != nullptr ? cr : lf);
    auto count = static_cast<int32_t>(ending != nullptr ? ending - from + 1 : span);
    if (ending != nullptr && count < available && from[count] == (*ending == '\n' ? '\r' : '\n'))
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
