// One reading of a file for the scripting modes and the check: a single pass over the whole file
// that finds its document wherever it lies (a binary EPS file's PostScript section, behind a
// rewriter's head, inside a printer job language wrapper), its own comment values apart from
// those of the documents and resources it embeds, its sections with their byte ranges, its pages
// and trailer, and every font it needs, supplies or asks for. The listing and the report keep
// the scanner; this reading agrees with it wherever both look at the same thing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "job/keyword_codes.h"
#include "job/resource_keywords.h"
#include "stream/file_kind.h"

enum class SectionKind : uint8_t { Document, File, Data, Binary, Preview, Font, ProcSet, Resource };

struct ReadSection {
    SectionKind kind = SectionKind::Document;
    std::string name;         // its first argument; empty when it has none
    int64_t begin = 0;        // offset in the file of its Begin line
    int64_t contentStart = 0; // of the line after it
    int64_t end = 0;          // one past its End line; where the reading ended when never closed
    int64_t declared = -1;    // the bytes or lines its Begin line declares (binary, data, preview)
    int64_t held = 0;         // how many of them the file holds: fewer when it ends inside
    bool closed = false;
    int16_t depth = 0; // sections around it

    bool operator==(const ReadSection&) const = default;
};

// The first comment of a code at the document's own level: outside its embedded documents,
// files, fonts, procedure sets and resources. An "(atend)" line gives no value: its trailer's does.
struct ReadComment {
    int64_t position = -1;              // of its line in the file; -1 when there is none
    std::vector<std::string> arguments; // as the tokenizer splits its line
    std::string rest;                   // from its first argument to its line end, whole, with
                                        // its "%%+" continuation lines joined by a blank

    bool operator==(const ReadComment&) const = default;
};

// The codes whose first comment a reading keeps, and where each one stands in values.
constexpr std::array<KeywordCode, 10> readValueCodes = {
    KeywordTitle,           KeywordFor,           KeywordCreator,
    KeywordCreationDate,    KeywordPages,         KeywordBoundingBox,
    KeywordBeginProcSet,    KeywordLINOJobNumber, KeywordLanguageLevel,
    KeywordHiResBoundingBox};

// Where each code's comment stands in values, by code: -1 for the codes not kept.
inline constexpr std::array<int8_t, HighestKeywordCode + 1> readValueSlots = [] {
    std::array<int8_t, HighestKeywordCode + 1> slots{};
    slots.fill(-1);
    for (std::size_t i = 0; i < readValueCodes.size(); ++i)
        slots[static_cast<std::size_t>(readValueCodes[i])] = static_cast<int8_t>(i);
    return slots;
}();

// Most names a list of a reading holds.
constexpr std::size_t ReadNameLimit = 4096;

// A list of names in order of first mention, each once; complete is false when the reading
// left names out past its limit.
struct ReadNames {
    std::vector<std::string> names;
    bool complete = true;

    bool operator==(const ReadNames&) const = default;
};

enum class ReadWrapper : uint8_t { None, Pjl };
enum class ReadPreview : uint8_t { None, Tiff, Wmf, Epsi };

// What a line-screen rewriter left at the file's head.
struct ReadRewrite {
    bool found = false;   // the file begins with its head comment
    int headComments = 0; // stacked at the head: one per rewrite
    int screenBlocks = 0; // line-screen blocks there
    int lineScreen = -1;  // the screen the device is left with (the last block run); -1: none
    bool timing = false;  // a timing prologue was put in

    bool operator==(const ReadRewrite&) const = default;
};

// One section of a binary EPS file's table, as its header declares it.
struct EpsTableEntry {
    const char* name; // "PostScript", "metafile preview", "TIFF preview"
    int64_t offset;
    int64_t length;

    bool operator==(const EpsTableEntry&) const = default;
};

// The lines of one comment code in a reading.
struct CodeLines {
    KeywordCode code = NoKeyword;
    int64_t lines = 0;
    int64_t ownLines = 0;
    int64_t firstOwn = -1;

    bool operator==(const CodeLines&) const = default;
};

struct DocumentReading {
    std::string error; // why the file could not be read, as the scanner says it; empty when read

    // The file as the listing sees it.
    FileKind kind = KindUnknown; // an exit-server job refined as the scanner refines it
    int16_t major = -1;
    int16_t minor = -1;
    int64_t countedSize = 0; // as the scanner counts it, read past every section
    int64_t printedSize = 0; // the counted size less the preview lines stepped over
    int64_t length = -1;     // of the file; -1 when it cannot be told
    std::string fontName;    // of a packed font, an exit-server font or a font in ASCII

    // The document it carries: the file itself, or what lies behind a head or inside a wrapper.
    FileKind documentKind = KindUnknown;
    int16_t documentMajor = -1;
    int16_t documentMinor = -1;
    int64_t documentStart = 0; // its first byte in the file
    int64_t documentEnd = 0;   // one past its last byte read
    ReadWrapper wrapper = ReadWrapper::None;
    ReadPreview preview = ReadPreview::None;
    ReadRewrite rewrite;
    std::vector<EpsTableEntry> epsTable; // of a binary EPS file
    // The file is a bare resource section (a font or procedure set cut out of a document, as
    // resource extractors write them): read as a document all the same, for what it supplies.
    bool resourceFile = false;
    // The resource type of a file whose header says "%!PS-Adobe-N.N Resource-TYPE" (Font,
    // Encoding, ProcSet, ...): a resource to be sent ahead of the documents, not one itself.
    std::string resourceType;
    std::string head; // the first bytes (up to 64) of a file of unknown kind: what it is instead
    // The /FontName a file of unknown kind gives near its head: a font without its header line.
    std::string headlessFont;
    // The document's last line is a structuring comment ("%%" ...) with no line end, other than
    // %%EOF: the file was cut inside it.
    bool cutComment = false;

    std::array<ReadComment, readValueCodes.size()> values;
    // Per code met, in order of first mention: lines seen anywhere ("(atend)" ones and
    // continuations included, as the scanner counts them), lines at the own level, and the
    // offset of the first own-level line that the scanner records under the code, a
    // continuation included (or -1). CodeLinesOf finds a code's.
    std::vector<CodeLines> codeLines;
    int64_t pageComments = 0;          // %%Page: at the own level
    bool trailer = false;              // %%Trailer reached at the own level
    bool eof = false;                  // %%EOF reached at the own level
    int64_t exitServerAt = -1;         // the first %%BeginExitServer at any level
    std::vector<ReadSection> sections; // in the order they begin
    bool sectionsComplete = true;      // false when sections were left out past the limit

    ReadNames neededFonts;    // named by the font and resource comments, anywhere
    ReadNames suppliedFonts;  // by those comments and by every font program the file holds
    ReadNames requestedFonts; // asked for by name in the body: /NAME findfont, /NAME selectfont

    bool operator==(const DocumentReading&) const = default;
};

// Reads the file at path (never standard input) once, to its end.
DocumentReading ReadDocument(const char* path);
// The same, every line of code read piece by piece as the line reader gives it: the reference
// that ReadDocument, which passes over the lines that can name no font, must match in every field.
DocumentReading ReadDocumentPieceByPiece(const char* path);
// The same of standard input, read once as it comes.
DocumentReading ReadStandardInputDocument();
// The comment of a code in readValueCodes; null for another code or when the document has none.
const ReadComment* ReadValueOf(const DocumentReading& reading, KeywordCode code);
// The lines of a code; none (counts 0, firstOwn -1) for a code the document does not hold.
CodeLines CodeLinesOf(const DocumentReading& reading, KeywordCode code);
// Whether the reading had to leave names out of a font list.
bool FontsIncomplete(const DocumentReading& reading);
