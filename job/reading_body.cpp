// The line loop of the document reading. Every line reaches it as the scanner's line-by-line
// reading gives it (a piece of a longer line counts as a line) and its comments get the codes the
// scanner gives them, so the two agree on every comment; beyond the scanner, it tracks the
// sections, keeps the values of the document's own level whole, and finds the fonts that the
// code itself names.
#include "job/reading_body.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "job/font_requests.h"
#include "job/reading_pieces.h"
#include "job/resource_names.h"
#include "job/size_count.h"
#include "job/tokenizer.h"
#include "stream/byte_values.h"
#include "stream/ps_stream.h"

static_assert(ReadNameLimit == ResourceNameLimit);

namespace {

// A value longer than this is cut here: far beyond any real title.
constexpr std::size_t longestValue = std::size_t{1} << 20;
// Sections kept; past this many the list is marked incomplete (a section takes about 60 bytes).
constexpr std::size_t sectionLimit = 65536;
constexpr std::size_t noSection = std::numeric_limits<std::size_t>::max();

struct OpenSection {
    SectionKind kind;
    std::size_t index; // into the reading's sections, or noSection when it was not kept
};

using CodeIndex = std::array<int16_t, HighestKeywordCode + 1>;
constexpr CodeIndex noCodeMet = [] {
    CodeIndex none{};
    none.fill(-1);
    return none;
}();

struct Body {
    // Made for each document: what has a value is given it here, the rest is written before it
    // is read, so no part of it is cleared in vain.
    Body(ReadingPieces* withPieces, int64_t atBase, DocumentReading* into, BodyCount* counting)
        : pieces(withPieces), base(atBase), reading(into), count(counting) {
        tokens.count = 0; // as a line that is no comment leaves them
        tokens.tokens[0] = nullptr;
        tokens.restOfLine[0] = '\0';
    }

    ReadingPieces* pieces;
    int64_t base;
    DocumentReading* reading;
    BodyCount* count;
    ResourceNames names;
    ResourceNameList requested;
    std::unordered_set<std::string> defined; // fonts the file makes itself under a new name
    bool inProlog = false;                   // procedures are defined there, not run
    std::vector<OpenSection> open;
    int contentDepth = 0;  // open sections that take their comments off the own level
    int resourceDepth = 0; // open font, procedure-set and resource sections
    KeywordCode lastCode = NoKeyword;
    int joinSlot = -1;          // the value that a "%%+" line goes on with
    ReadComment* cut = nullptr; // the value whose line the line buffer cut: its rest follows
    bool fontFile = false;      // the document is a font program, by its first line
    bool wantsFontName = false; // its first line named no font: its /FontName will
    bool fontNamed = false;     // an exit-server job's first font gave its name
    TokenBuffer tokens;
    const char* line = nullptr; // the piece just read, valid until the next is
    // Where each code's lines stand in the reading's list; -1 before the code is met.
    CodeIndex linesAt = noCodeMet;
};

CodeLines& LinesOf(Body& body, KeywordCode code) {
    std::vector<CodeLines>& list = body.reading->codeLines;
    int16_t& at = body.linesAt[static_cast<std::size_t>(code)];
    if (at < 0) {
        if (list.empty()) list.reserve(16); // more than most documents use
        at = static_cast<int16_t>(list.size());
        list.push_back(CodeLines{code});
    }
    return list[static_cast<std::size_t>(at)];
}

int SlotOf(KeywordCode code) {
    return code >= 0 && code <= HighestKeywordCode ? readValueSlots[static_cast<std::size_t>(code)]
                                                   : -1;
}

bool TakesOwnLevel(SectionKind kind) {
    return kind == SectionKind::Document || kind == SectionKind::File ||
           kind == SectionKind::Font || kind == SectionKind::ProcSet ||
           kind == SectionKind::Resource;
}

bool HoldsResource(SectionKind kind) {
    return kind == SectionKind::Font || kind == SectionKind::ProcSet ||
           kind == SectionKind::Resource;
}

// The count in a comment's token as the scanner reads one; a missing token counts 0.
int64_t TokenCount(const Body& body, int16_t index, int64_t limit) {
    const char* token = GetToken(&body.tokens, index);
    return token != nullptr ? read_decimal(token, limit).value : 0;
}

int16_t ReadLine(Body& body) {
    const std::string_view piece = NextPiece(body.pieces);
    body.line = piece.data();
    const auto n = static_cast<int16_t>(piece.size());
    if (n > 0) body.count->counted = AddSize(body.count->counted, n);
    return n;
}

// Binary data goes by its declared byte count, as the scanner steps over it; returns the bytes
// the file held.
int64_t StepBytes(Body& body, int64_t bytes) {
    const int64_t held = PassBytes(body.pieces, bytes);
    body.count->counted = AddSize(body.count->counted, held);
    return held;
}

// Preview lines are read and counted, never looked at; returns the lines the file held.
int64_t StepLines(Body& body, int64_t lines, bool preview) {
    int64_t held = 0;
    for (; lines > 0; --lines, ++held) {
        const int16_t n = ReadLine(body);
        if (n <= 0) break;
        if (preview) body.count->previewBytes += n;
    }
    return held;
}

int64_t Here(const Body& body) {
    return body.base + body.count->counted;
}

ReadSection* Begin(Body& body, SectionKind kind, int64_t position) {
    DocumentReading& reading = *body.reading;
    std::size_t index = noSection;
    if (reading.sections.size() < sectionLimit) {
        ReadSection section;
        section.kind = kind;
        if (const char* name = GetToken(&body.tokens, 1)) section.name = name;
        section.begin = position;
        section.contentStart = Here(body);
        section.depth = static_cast<int16_t>(body.open.size());
        index = reading.sections.size();
        reading.sections.push_back(std::move(section));
    } else {
        reading.sectionsComplete = false;
    }
    body.open.push_back({kind, index});
    if (TakesOwnLevel(kind)) ++body.contentDepth;
    if (HoldsResource(kind)) ++body.resourceDepth;
    return index == noSection ? nullptr : &reading.sections[index];
}

void Leave(Body& body, const OpenSection& section) {
    if (TakesOwnLevel(section.kind)) --body.contentDepth;
    if (HoldsResource(section.kind)) --body.resourceDepth;
}

// The innermost open section of the kind is closed, and any left open inside it with it.
void End(Body& body, SectionKind kind) {
    std::size_t at = body.open.size();
    while (at > 0 && body.open[at - 1].kind != kind)
        --at;
    if (at == 0) return;
    while (body.open.size() >= at) {
        const OpenSection section = body.open.back();
        body.open.pop_back();
        Leave(body, section);
        if (section.index == noSection) continue;
        ReadSection& read = body.reading->sections[section.index];
        read.end = Here(body);
        read.closed = section.kind == kind && body.open.size() == at - 1;
    }
}

void AddName(ResourceNameList& list, std::string_view name) {
    if (!name.empty()) AddResourceName(list, std::string(name).c_str());
}

// The "%%BeginData:" comment, which the keyword tables do not hold: its data is stepped over by
// its declared count of bytes or lines.
void BeginData(Body& body, int64_t position) {
    ReadSection* section = Begin(body, SectionKind::Data, position);
    const int64_t declared = TokenCount(body, 1, INT64_MAX);
    const char* unit = GetToken(&body.tokens, 3);
    const bool lines = unit != nullptr && std::strcmp(unit, "Lines") == 0;
    const int64_t held =
        declared > 0 ? (lines ? StepLines(body, declared, false) : StepBytes(body, declared)) : 0;
    if (section != nullptr) {
        section->declared = declared;
        section->held = held;
    }
}

// The sections that only begin and end, by the codes of their two comments.
struct SectionCodes {
    KeywordCode begin;
    KeywordCode end;
    SectionKind kind;
};
constexpr std::array<SectionCodes, 7> sectionCodes = {{
    {KeywordBeginDocument, KeywordEndDocument, SectionKind::Document},
    {KeywordBeginFile, KeywordEndFile, SectionKind::File},
    {KeywordBeginFont, KeywordEndFont, SectionKind::Font},
    {KeywordBeginProcSet, KeywordEndProcSet, SectionKind::ProcSet},
    {KeywordBeginResource, KeywordEndResource, SectionKind::Resource},
    {KeywordBeginPreview, KeywordEndPreview, SectionKind::Preview},
    {KeywordBeginBinary, KeywordEndBinary, SectionKind::Binary},
}};

// The codes of sections lie between these: most comments are none of them.
constexpr auto sectionCodeRange = [] {
    std::pair<KeywordCode, KeywordCode> range{HighestKeywordCode, 0};
    for (const SectionCodes& codes : sectionCodes) {
        range.first = std::min({range.first, codes.begin, codes.end});
        range.second = std::max({range.second, codes.begin, codes.end});
    }
    return range;
}();

void BeginOrEnd(Body& body, KeywordCode code, bool continuation, int64_t position) {
    if (code < sectionCodeRange.first || code > sectionCodeRange.second) return;
    for (const SectionCodes& codes : sectionCodes) {
        if (code == codes.begin && !continuation) Begin(body, codes.kind, position);
        if (code == codes.end) End(body, codes.kind);
    }
}

void ActOnSection(Body& body, KeywordCode code, bool continuation, int64_t position) {
    DocumentReading& reading = *body.reading;
    switch (code) {
    case KeywordBeginPreview: {
        const auto lines = static_cast<int16_t>(TokenCount(body, 4, INT16_MAX));
        ReadSection* section = continuation ? nullptr : Begin(body, SectionKind::Preview, position);
        const int64_t held = StepLines(body, lines, true);
        if (section != nullptr) {
            section->declared = lines;
            section->held = held;
        }
        if (!continuation && reading.preview == ReadPreview::None)
            reading.preview = ReadPreview::Epsi;
        return;
    }
    case KeywordBeginBinary: {
        const int64_t bytes = TokenCount(body, 1, INT64_MAX);
        ReadSection* section = continuation ? nullptr : Begin(body, SectionKind::Binary, position);
        const int64_t held = StepBytes(body, bytes);
        if (section != nullptr) {
            section->declared = bytes;
            section->held = held;
        }
        return;
    }
    case KeywordBeginFont:
        if (reading.documentKind == KindExitServer) reading.documentKind = KindExitServerFont;
        // The first name given stays, as the scanner keeps it, even an empty one.
        if (!body.fontNamed && reading.documentKind == KindExitServerFont)
            if (const char* name = GetToken(&body.tokens, 1)) {
                reading.fontName = name;
                body.fontNamed = true;
            }
        return BeginOrEnd(body, code, continuation, position);
    case KeywordBeginProcSet:
        if (reading.documentKind == KindExitServer) reading.documentKind = KindExitServerProcSet;
        return BeginOrEnd(body, code, continuation, position);
    default:
        return BeginOrEnd(body, code, continuation, position);
    }
}

void KeepValue(Body& body, int slot, int16_t n, int64_t position) {
    ReadComment& value = body.reading->values[static_cast<std::size_t>(slot)];
    value.position = position;
    if (body.tokens.count > 1)
        value.arguments.reserve(static_cast<std::size_t>(body.tokens.count - 1));
    for (int16_t i = 1; const char* argument = GetToken(&body.tokens, i); ++i)
        value.arguments.emplace_back(argument);
    value.rest = GetRestOfLine(&body.tokens);
    const char last = body.line[n - 1];
    if (last != '\n' && last != '\r') body.cut = &value;
}

// The first piece of a value's line was kept; each further piece of the line goes on with it.
void GoOnWithCutValue(Body& body, int16_t n) {
    std::string_view piece(body.line, static_cast<std::size_t>(n));
    const std::size_t end = piece.find_first_of("\r\n");
    const bool ends = end != std::string_view::npos;
    piece = piece.substr(0, end);
    std::string& rest = body.cut->rest;
    if (rest.empty()) { // the kept piece ended in the blanks before the value
        const std::size_t start = piece.find_first_not_of(" \t\v\f");
        piece.remove_prefix(start == std::string_view::npos ? piece.size() : start);
    }
    if (rest.size() < longestValue) rest.append(piece.substr(0, longestValue - rest.size()));
    if (ends) body.cut = nullptr;
}

void Join(Body& body) {
    std::string& rest = body.reading->values[static_cast<std::size_t>(body.joinSlot)].rest;
    const std::string more = GetRestOfLine(&body.tokens);
    if (rest.size() + 1 + more.size() <= longestValue) rest += " " + more;
}

// Most comment lines need their keyword and first argument alone; a value kept, a list of fonts,
// a continuation and a data or preview section read further, and have the whole line tokenised.
bool NeedsWholeLine(KeywordCode code, bool continuation, const char* keyword) {
    if (continuation) return true;
    if (code <= NoKeyword) return std::strcmp(keyword, "BeginData:") == 0;
    return SlotOf(code) >= 0 || NamesFonts(code) || code == KeywordBeginPreview;
}

// A comment line, tokenised up to its first argument: the scanner's code for it, then what the
// reading keeps of it.
void ReadCommentLine(Body& body, const char* keyword, int16_t n, int64_t position) {
    DocumentReading& reading = *body.reading;
    const bool continuation = keyword[0] == '+';
    KeywordCode code = continuation ? body.lastCode : KeywordCodeOf(keyword);
    if (code == UnknownKeyword) code = ResourceKeywordCodeOf(keyword);
    if (NeedsWholeLine(code, continuation, keyword))
        keyword = TokenizeComment(&body.tokens, body.line, n);
    if (code <= NoKeyword) {
        body.lastCode = NoKeyword;
        body.joinSlot = -1;
        if (std::strcmp(keyword, "BeginData:") == 0) BeginData(body, position);
        if (std::strcmp(keyword, "EndData") == 0) End(body, SectionKind::Data);
        // Not in the classic tables either: the prolog defines procedures, it runs none.
        if (std::strcmp(keyword, "BeginProlog") == 0 && body.contentDepth == 0)
            body.inProlog = true;
        return;
    }
    const bool own = body.contentDepth == 0;
    CodeLines* lines = code <= HighestKeywordCode ? &LinesOf(body, code) : nullptr;
    if (lines != nullptr) {
        lines->lines += 1;
        if (own) lines->ownLines += 1;
    }
    const char* first = GetToken(&body.tokens, 1);
    if (first != nullptr && std::strcmp(first, "(atend)") == 0) {
        body.joinSlot = -1;
        return; // the value comes later; the code stays the last one
    }
    body.lastCode = code;
    // As the scanner records it: a continuation line under the code it continues.
    if (own && lines != nullptr && lines->firstOwn < 0) lines->firstOwn = position;
    if (NamesFonts(code)) GatherFontNames(&body.names, code, &body.tokens);
    if (continuation && body.joinSlot >= 0) {
        Join(body);
    } else if (!continuation) {
        body.joinSlot = -1;
        if (const int slot = SlotOf(code);
            own && slot >= 0 && reading.values[static_cast<std::size_t>(slot)].position < 0) {
            KeepValue(body, slot, n, position);
            body.joinSlot = slot;
        }
        if (own && code == KeywordPage) ++reading.pageComments;
        if (own && code == KeywordEndProlog) body.inProlog = false;
        if (own && code == KeywordTrailer) reading.trailer = true;
        if (own && code == KeywordEOF) reading.eof = true;
        if (code == KeywordBeginExitServer && reading.exitServerAt < 0)
            reading.exitServerAt = position;
    }
    ActOnSection(body, code, continuation, position);
}

// A line of code: the names of fonts defined in a resource section, or asked for in the body.
void ReadCode(Body& body, int16_t n) {
    if (!body.pieces->slash) return;
    const std::string_view line(body.line, static_cast<std::size_t>(n));
    if (body.resourceDepth > 0 || body.fontFile) {
        const std::string_view name = FontNameEntry(line);
        AddName(body.names.suppliedFonts, name);
        if (body.wantsFontName && !name.empty()) {
            body.reading->fontName = std::string(name);
            body.wantsFontName = false;
        }
        if (body.resourceDepth > 0) return;
    }
    // Both forms of a definition and every request hold "font" or two literal names.
    if (line.find("font") == std::string_view::npos && line.find('/') == line.rfind('/')) return;
    std::vector<std::string_view> names;
    FontDefinitions(line, &names);
    for (const std::string_view name : names)
        body.defined.emplace(name);
    if (body.inProlog) return;
    names.clear();
    FontRequests(line, &names);
    for (const std::string_view name : names)
        AddName(body.requested, name);
}

// "%!PS-Adobe-3.0 Resource-Font": the type after "Resource-", up to the line's end or a blank.
std::string_view ResourceHeaderType(std::string_view line) {
    if (!line.starts_with("%!PS-Adobe-")) return {};
    const std::size_t at = line.find(" Resource-");
    if (at == std::string_view::npos) return {};
    std::string_view type = line.substr(at + 10);
    return type.substr(0, type.find_first_of(" \t\r\n"));
}

void ReadFirstLine(Body& body, int16_t n) {
    const std::string_view line(body.line, static_cast<std::size_t>(n));
    body.reading->resourceType = std::string(ResourceHeaderType(line));
    if (body.reading->resourceType == "Font") { // a font program under a resource header
        body.fontFile = true;
        body.wantsFontName = true;
        return;
    }
    if (!IsFontHeader(line) || body.reading->documentKind != KindNonConformingPostScript) return;
    body.fontFile = true;
    const std::string_view name = FontHeaderName(line);
    if (name.empty())
        body.wantsFontName = true;
    else
        body.reading->fontName = std::string(name);
}

ReadNames NamesOf(const ResourceNameList& list) {
    ReadNames read;
    read.complete = list.complete;
    for (const std::string* name : list.inOrder)
        read.names.push_back(*name);
    return read;
}

} // namespace

void ReadDocumentBody(Stream* stream, int64_t base, bool classifies, bool inBulk,
                      DocumentReading* reading, BodyCount* count) {
    ReadingPieces pieces;
    StartPieces(&pieces, stream);
    Body body(&pieces, base, reading, count);
    bool lineEnded = true;      // the last piece read ended its line
    bool lineIsComment = false; // the line it belongs to begins with "%%", and is not %%EOF
    for (bool first = true;; first = false) {
        // Code without a '/' names no font: such lines are only counted, in bulk.
        if (inBulk && !first && body.cut == nullptr) {
            const QuietPieces quiet = PassQuietPieces(&pieces);
            if (quiet.bytes > 0) {
                count->counted = AddSize(count->counted, quiet.bytes);
                if (!quiet.endsLine && (lineEnded || quiet.holdsLineEnd)) lineIsComment = false;
                lineEnded = quiet.endsLine;
            }
        }
        const int64_t position = Here(body);
        const int16_t n = ReadLine(body);
        if (n <= 0) break;
        if (lineEnded) {
            const std::string_view start(body.line, static_cast<std::size_t>(n));
            lineIsComment = start.starts_with("%%") && !start.starts_with("%%EOF");
        }
        lineEnded = body.line[n - 1] == '\n' || body.line[n - 1] == '\r';
        if (first && classifies)
            reading->documentKind =
                ps_classify_line(body.line, n, &reading->documentMajor, &reading->documentMinor);
        if (first) ReadFirstLine(body, n);
        if (body.cut != nullptr) GoOnWithCutValue(body, n);
        if (body.line[0] != '%') {
            ReadCode(body, n);
            continue;
        }
        const std::string_view line(body.line, static_cast<std::size_t>(n));
        AddName(body.names.suppliedFonts, FontHeaderName(line));
        if (const char* keyword =
                TokenizeCommentHead(&body.tokens, body.line, n, 2, RestOfLine::LeftEmpty))
            ReadCommentLine(body, keyword, n, position);
    }
    reading->cutComment = !lineEnded && lineIsComment;
    // What is still open when the document ends was never closed.
    for (const OpenSection& section : body.open)
        if (section.index != noSection) reading->sections[section.index].end = Here(body);
    reading->neededFonts = NamesOf(body.names.neededFonts);
    reading->suppliedFonts = NamesOf(body.names.suppliedFonts);
    reading->requestedFonts = NamesOf(body.requested);
    std::vector<std::string>& requested = reading->requestedFonts.names;
    std::erase_if(requested,
                  [&body](const std::string& name) { return body.defined.contains(name); });
}
