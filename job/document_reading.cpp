// The document reading: the file opened as the scanner opens it, its kind and counted size as
// the scanner gives them, and its document found and read: the file itself, the PostScript
// section of a binary EPS file, or what lies behind a rewriter's head or inside a printer job
// language header, each through a bounded stream over its stretch of the file.
#include "job/document_reading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "job/font_requests.h"
#include "job/job_errors.h"
#include "job/reading_body.h"
#include "job/reading_heads.h"
#include "job/size_count.h"
#include "stream/bounded_stream.h"
#include "stream/byte_values.h"
#include "stream/font_stream.h"
#include "stream/ps_stream.h"

namespace {

// How far the leading lines are looked at for a head: past two rewrites with every addition.
constexpr std::size_t leadingLineLimit = 400;
constexpr int64_t leadingByteLimit = 64 * 1024;

struct OpenStream {
    Stream* stream;
    ~OpenStream() {
        if (stream != nullptr) stream_close(stream);
    }
};

void ReadLeadingLines(Stream* stream, LeadingLines* lines) {
    lines->starts.push_back(0);
    char line[256];
    for (int64_t at = 0; lines->text.size() < leadingLineLimit && at < leadingByteLimit;) {
        const int16_t n = stream_read(line, 1, sizeof line, stream);
        if (n <= 0) break;
        std::string text(line, static_cast<std::size_t>(n));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        lines->text.push_back(std::move(text));
        at += n;
        lines->starts.push_back(at);
    }
}

// The document on the stretch from start, its kind by its own first line.
void ReadInside(Stream* outer, int64_t start, int64_t length, bool inBulk,
                DocumentReading* reading) {
    if (reading->length >= 0 && start > reading->length) start = reading->length; // as declared
    Stream* inner = bounded_open(outer, start, length);
    if (inner == nullptr) return;
    const OpenStream hold{inner};
    reading->documentStart = start;
    BodyCount count;
    ReadDocumentBody(inner, start, true, inBulk, reading, &count);
    reading->documentEnd = start + count.counted;
}

// A binary EPS file: its section table, then its PostScript section as a document.
void ReadBinaryEps(Stream* stream, bool inBulk, DocumentReading* reading) {
    unsigned char header[30];
    if (handle_seek(stream->handle, 0, SEEK_SET) != 0) return;
    if (handle_read(header, 1, sizeof header, stream->handle) < 28) return;
    constexpr const char* names[3] = {"PostScript", "metafile preview", "TIFF preview"};
    for (int i = 0; i < 3; ++i)
        reading->epsTable.push_back(
            {names[i], little_endian_32(header + 4 + 8 * i), little_endian_32(header + 8 + 8 * i)});
    if (reading->epsTable[2].length > 0)
        reading->preview = ReadPreview::Tiff;
    else if (reading->epsTable[1].length > 0)
        reading->preview = ReadPreview::Wmf;
    const EpsTableEntry& postScript = reading->epsTable[0];
    ReadInside(stream, postScript.offset, postScript.length, inBulk, reading);
}

// Whether the leading bytes of the file name a font: a font program without its header line.
// They are searched a piece at a time, each piece after the last bytes of the one before, where
// the name may begin: no room of the whole length is taken for a file that is mostly far shorter.
bool LeadsWithFontName(Stream* stream) {
    if (handle_seek(stream->handle, 0, SEEK_SET) != 0) return false;
    constexpr std::string_view key = "/FontName";
    constexpr std::size_t pieceSize = 8192;
    char piece[pieceSize + key.size() - 1];
    std::size_t kept = 0;
    for (int64_t at = 0; at < leadingByteLimit;) {
        const auto want = static_cast<int32_t>(std::min<int64_t>(pieceSize, leadingByteLimit - at));
        const int32_t got = handle_read(piece + kept, 1, want, stream->handle);
        if (got <= 0) return false;
        const std::string_view bytes(piece, kept + static_cast<std::size_t>(got));
        if (bytes.find(key) != std::string_view::npos) return true;
        if (got < want) return false; // the file ends here
        at += got;
        kept = std::min(bytes.size(), key.size() - 1);
        std::memmove(piece, bytes.data() + bytes.size() - kept, kept);
    }
    return false;
}

// A file that looks unknown: a rewriter's head or a printer job language header may stand in
// front of a document, or it may be a font without its header line. Its leading lines are read
// only when its first line begins one of the first two, or its leading bytes name a font.
void ReadBehindHead(Stream* stream, std::string_view firstLine, bool inBulk,
                    DocumentReading* reading) {
    while (!firstLine.empty() && (firstLine.back() == '\n' || firstLine.back() == '\r'))
        firstLine.remove_suffix(1);
    if (!BeginsRewriterHead(firstLine) && !BeginsPjl(firstLine) && !BeginsResourceFile(firstLine) &&
        !LeadsWithFontName(stream))
        return;
    if (handle_seek(stream->handle, 0, SEEK_SET) != 0) return;
    LeadingLines lines;
    ReadLeadingLines(stream, &lines);
    if (lines.text.empty()) return;
    if (BeginsRewriterHead(lines.text[0])) {
        std::size_t documentLine = 0;
        reading->rewrite = ReadRewriterHead(lines, &documentLine);
        if (reading->rewrite.found)
            ReadInside(stream, lines.starts[documentLine], INT64_MAX, inBulk, reading);
        return;
    }
    int64_t start = 0;
    if (BeginsPjl(lines.text[0]) && ReadPjlHeader(lines, &start)) {
        reading->wrapper = ReadWrapper::Pjl;
        ReadInside(stream, start, INT64_MAX, inBulk, reading);
    } else if (BeginsResourceFile(lines.text[0])) {
        reading->resourceFile = true;
        ReadInside(stream, 0, INT64_MAX, inBulk, reading);
    } else {
        // A font program without its header line names itself in its clear text.
        for (const std::string& line : lines.text)
            if (const std::string_view name = FontNameEntry(line); !name.empty()) {
                reading->headlessFont = std::string(name);
                break;
            }
    }
}

// Kinds the scanner sizes as a whole from their first line: nothing of them is a document.
void ReadWholeFile(Stream* stream, bool inBulk, DocumentReading* reading) {
    char first[256];
    const int16_t n = stream_read(first, 1, sizeof first, stream);
    if (n <= 0) return;
    if (reading->kind == KindUnknown) {
        char head[64];
        if (handle_seek(stream->handle, 0, SEEK_SET) == 0) {
            const int32_t got = handle_read(head, 1, sizeof head, stream->handle);
            reading->head.assign(head, got > 0 ? static_cast<std::size_t>(got) : 0);
        }
        reading->countedSize = stream_length(stream);
        ReadBehindHead(stream, std::string_view(first, static_cast<std::size_t>(n)), inBulk,
                       reading);
    } else if (reading->kind == KindPackedFont) {
        const int64_t length = stream_length(stream);
        reading->countedSize = AddSize(length, length); // every byte shown as two digits
    } else {
        ReadBinaryEps(stream, inBulk, reading);
    }
}

// A null path reads standard input.
void Read(const char* path, bool inBulk, DocumentReading* reading) {
    Stream* stream = path != nullptr ? ps_open_file(path) : ps_open("stdin");
    if (stream == nullptr) {
        reading->error = std::string(JobErrorName(FileOpenFailure)) + "; Opening New Job";
        return;
    }
    const OpenStream hold{stream};
    reading->kind = ps_kind(stream);
    reading->major = ps_major(stream);
    reading->minor = ps_minor(stream);
    reading->length = stream_length(stream);
    if (reading->kind == KindPackedFont)
        if (const char* name = font_lookup_name(stream)) reading->fontName = name;
    if (reading->kind == KindUnknown || reading->kind == KindBinaryEps ||
        reading->kind == KindPackedFont) {
        ReadWholeFile(stream, inBulk, reading);
        reading->printedSize = reading->countedSize;
        if (reading->wrapper == ReadWrapper::None && !reading->rewrite.found &&
            reading->kind != KindBinaryEps)
            reading->documentKind = reading->kind;
        return;
    }
    reading->documentKind = reading->kind;
    reading->documentMajor = reading->major;
    reading->documentMinor = reading->minor;
    BodyCount count;
    ReadDocumentBody(stream, 0, false, inBulk, reading, &count);
    reading->kind = reading->documentKind; // an exit-server job refined by what it carries
    reading->countedSize = count.counted;
    reading->printedSize = AddSize(count.counted, -count.previewBytes);
    reading->documentEnd = count.counted;
}

DocumentReading ReadOrStandardInput(const char* path, bool inBulk) {
    DocumentReading reading;
    try {
        Read(path, inBulk, &reading);
    } catch (const std::bad_alloc&) {
        reading = DocumentReading{};
        reading.error = "MemoryAllocationFailure; Reading the document";
    }
    return reading;
}

} // namespace

DocumentReading ReadDocument(const char* path) {
    return ReadOrStandardInput(path, true);
}

DocumentReading ReadDocumentPieceByPiece(const char* path) {
    return ReadOrStandardInput(path, false);
}

DocumentReading ReadStandardInputDocument() {
    return ReadOrStandardInput(nullptr, true);
}

const ReadComment* ReadValueOf(const DocumentReading& reading, KeywordCode code) {
    if (code < 0 || code > HighestKeywordCode) return nullptr;
    const int slot = readValueSlots[static_cast<std::size_t>(code)];
    if (slot < 0) return nullptr;
    const ReadComment& value = reading.values[static_cast<std::size_t>(slot)];
    return value.position >= 0 ? &value : nullptr;
}

CodeLines CodeLinesOf(const DocumentReading& reading, KeywordCode code) {
    for (const CodeLines& lines : reading.codeLines)
        if (lines.code == code) return lines;
    return CodeLines{code};
}

bool FontsIncomplete(const DocumentReading& reading) {
    return !reading.neededFonts.complete || !reading.suppliedFonts.complete ||
           !reading.requestedFonts.complete;
}
