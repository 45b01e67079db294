// The lines of the document reading (internal to the job library): a document's bytes read a
// block at a time and handed out in the pieces that the stream's line reader gives, each a view
// into the block, so that a line is neither copied nor fetched by a call of its own.
#pragma once

#include <cstdint>
#include <string_view>

struct Stream;

// The longest piece: a line longer than this less one comes in pieces of that many bytes, each
// but the last without its ending; the second byte of an ending may follow the last.
constexpr int32_t readingPieceCapacity = 256;

struct ReadingPieces {
    Stream* stream;
    bool inBlocks; // false: line by line through the stream (standard input's header comes so)
    int32_t at = 0;
    int32_t end = 0;
    bool ended = false;
    bool slash = false;              // the last piece holds a '/' (before its ending)
    int32_t slashFree = 0;           // the block holds no '/' from at up to here
    char line[readingPieceCapacity]; // the piece read line by line, written before it is read
    // The bytes from at to end: the block, or the rest of a small file where the handle's
    // buffer already holds it all, read in place.
    const char* bytes = nullptr;
    char block[32 * 1024];
};

// The stream from where it stands, read in blocks where it can be.
void StartPieces(ReadingPieces* pieces, Stream* stream);
// The next piece as successive stream_read calls of readingPieceCapacity would give it, valid
// until the next call; empty at the end of input. pieces->slash tells whether it holds a '/'.
std::string_view NextPiece(ReadingPieces* pieces);
// Passes over up to bytes bytes as they are (binary data); returns how many the input held.
int64_t PassBytes(ReadingPieces* pieces, int64_t bytes);

// What PassQuietPieces passed over.
struct QuietPieces {
    int64_t bytes = 0;         // of the pieces passed over
    bool endsLine = false;     // the last of them ends its line
    bool holdsLineEnd = false; // a line ends somewhere in them
};
// Passes over the pieces from where the reading stands that a reader of the lines of code would
// only count: those that neither begin with '%' nor hold a '/'. Stops before the first one that
// does, or at the end of input; passes nothing where the pieces come line by line.
QuietPieces PassQuietPieces(ReadingPieces* pieces);
