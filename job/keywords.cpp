// The keyword tables: every comment keyword the job library recognises, with its code, and the
// lookups between keyword text and code.
#include <algorithm>
#include <cstring>
#include <vector>

#include "job/keywords.h"

// Document structuring comments, codes 1 to 84 (40 unused).
const std::array<KeywordEntry, 83> AdscKeywords = {{
    {"Title:", 1},
    {"Creator:", 2},
    {"CreationDate:", 3},
    {"For:", 4},
    {"Routing:", 5},
    {"ProofMode:", 6},
    {"BoundingBox:", 7},
    {"Pages:", 8},
    {"Requirements:", 9},
    {"BeginPreview:", 10},
    {"EndPreview", 11},
    {"DocumentFonts:", 12},
    {"DocumentNeededFonts:", 13},
    {"DocumentSuppliedFonts:", 14},
    {"DocumentProcSets:", 15},
    {"DocumentNeededProcSets:", 16},
    {"DocumentSuppliedProcSets:", 17},
    {"DocumentFiles:", 18},
    {"DocumentNeededFiles:", 19},
    {"DocumentSuppliedFiles:", 20},
    {"DocumentPaperSizes:", 21},
    {"DocumentPaperForms:", 22},
    {"DocumentPaperColors:", 23},
    {"DocumentPaperWeights:", 24},
    {"DocumentProcessColors:", 25},
    {"DocumentCustomColors:", 26},
    {"DocumentPrinterRequired:", 27},
    {"VMusage:", 28},
    {"BeginSetup", 29},
    {"EndSetup", 30},
    {"BeginDocument:", 31},
    {"EndDocument", 32},
    {"BeginFile:", 33},
    {"EndFile", 34},
    {"BeginFont:", 35},
    {"EndFont", 36},
    {"BeginProcSet:", 37},
    {"EndProcSet", 38},
    {"BeginBinary:", 39},
    {"EndBinary", 41},
    {"BeginPaperSize:", 42},
    {"EndPaperSize", 43},
    {"BeginFeature:", 44},
    {"EndFeature", 45},
    {"BeginExitServer:", 46},
    {"EndExitServer", 47},
    {"BeginProcessColor:", 48},
    {"EndProcessColor", 49},
    {"BeginCustomColor:", 50},
    {"EndCustomColor", 51},
    {"CMYKCustomColor:", 52},
    {"RGBCustomColor:", 53},
    {"Page:", 54},
    {"PageFonts:", 55},
    {"PageNeededFonts:", 56},
    {"PageSuppliedFonts:", 57},
    {"PageProcSets:", 58},
    {"PageNeededProcSets:", 59},
    {"PageSuppliedProcSets:", 60},
    {"PageFiles:", 61},
    {"PageNeededFiles:", 62},
    {"PageSuppliedFiles:", 63},
    {"PageBoundingBox:", 64},
    {"PageProcessColors:", 65},
    {"PageCustomColors:", 66},
    {"BeginPageSetup", 67},
    {"EndPageSetup", 68},
    {"BeginObject:", 69},
    {"EndObject", 70},
    {"PageTrailer", 71},
    {"IncludeFont:", 72},
    {"IncludeProcSet:", 73},
    {"IncludeFile:", 74},
    {"ExecuteFile:", 75},
    {"PaperForm:", 76},
    {"PaperColor:", 77},
    {"PaperWeight:", 78},
    {"PaperSize:", 79},
    {"Feature:", 80},
    {"EndComments", 81},
    {"EndProlog", 82},
    {"Trailer", 83},
    {"EOF", 84},
}};

// Query comments, codes 128 to 142 (133 unused).
const std::array<KeywordEntry, 14> QueryKeywords = {{
    {"?BeginQuery:", 128},
    {"?EndQuery:", 129},
    {"?BeginPrinterQuery", 130},
    {"?EndPrinterQuery:", 131},
    {"?BeginVMStatus", 132},
    {"?EndVMStatus:", 134},
    {"?BeginFeatureQuery:", 135},
    {"?EndFeatureQuery:", 136},
    {"?BeginFontQuery:", 137},
    {"?EndFontQuery:", 138},
    {"?BeginFontListQuery", 139},
    {"?EndFontListQuery:", 140},
    {"?BeginProcSetQuery:", 141},
    {"?EndProcSetQuery:", 142},
}};

// Image comments, written with the "%ALD" prefix.
const std::array<KeywordEntry, 7> OpiKeywords = {{
    {"ALDImageFileName:", 256},
    {"ALDImageID:", 257},
    {"ALDObjectComments:", 258},
    {"ALDImageDimensions:", 259},
    {"ALDImageCropRect:", 260},
    {"ALDImagePosition:", 261},
    {"ALDEmbeddedColorEPS:", 262},
}};

// Comments outside the conventions; the scanner warns about every one. Codes
// 394 to 412 are written with the "%LINO" prefix. Not in code order.
const std::array<KeywordEntry, 41> ExtensionKeywords = {{
    {"BeginDocumentSetup", 384},
    {"EndDocumentSetup", 385},
    {"BeginSeparation:", 386},
    {"EndSeparation:", 387},
    {"ChangeFont:", 388},
    {"CMYKProcessColor:", 415},
    {"ColorUsage:", 393},
    {"CyanSubstitute:", 389},
    {"MagentaSubstitute:", 390},
    {"YellowSubstitute:", 391},
    {"BlackSubstitute:", 392},
    {"PlateColor:", 416},
    {"SuppressDotGainCompensation", 417},
    {"TemplateBox:", 418},
    {"TileBox:", 419},
    {"BeginEncoding:", 420},
    {"EndEncoding", 421},
    {"Note:", 422},
    {"PS-Adobe-2.0", 423},
    {"PS-AdobeFont-1.0", 424},
    {"LINOBeginJobInfo:", 394},
    {"LINOEndJobInfo", 395},
    {"LINOJobNumber:", 396},
    {"LINOJobPriority:", 397},
    {"LINOJobStatus:", 398},
    {"LINOJobFile:", 399},
    {"LINOJobMessage:", 400},
    {"LINOJobTimeAccepted:", 401},
    {"LINOJobDesiredPrintTime:", 402},
    {"LINOJobExpirationTime:", 403},
    {"LINOJobSource:", 404},
    {"LINOJobInputChannel:", 406},
    {"LINOJobKeepFlag:", 407},
    {"LINOJobPrinterList:", 405},
    {"LINOBeginDocumentInfo:", 408},
    {"LINOEndDocumentInfo", 409},
    {"LINODocumentWarningCount:", 410},
    {"LINODocumentErrorCount:", 411},
    {"LINODocumentErrors:", 412},
    {"Document:", 413},
    {"Dimensions:", 414},
}};

namespace {

template <size_t N>
const char* TextIn(const std::array<KeywordEntry, N>& table, KeywordCode code) {
    for (const KeywordEntry& entry : table)
        if (entry.code == code) return entry.text;
    return nullptr;
}

bool TextBefore(const KeywordEntry* a, const KeywordEntry* b) {
    return std::strcmp(a->text, b->text) < 0;
}

// Every entry of the four tables, sorted by text. No two entries share a text, so the one
// exact match is the one the search in table order would find, and a binary search is enough:
// the scanner looks up every comment line of a document.
const std::vector<const KeywordEntry*>& EntriesByText() {
    static const std::vector<const KeywordEntry*> sorted = [] {
        std::vector<const KeywordEntry*> entries;
        for (const KeywordEntry& e : AdscKeywords)
            entries.push_back(&e);
        for (const KeywordEntry& e : ExtensionKeywords)
            entries.push_back(&e);
        for (const KeywordEntry& e : OpiKeywords)
            entries.push_back(&e);
        for (const KeywordEntry& e : QueryKeywords)
            entries.push_back(&e);
        std::sort(entries.begin(), entries.end(), TextBefore);
        return entries;
    }();
    return sorted;
}

KeywordCode ExactCode(const char* text) {
    const auto& entries = EntriesByText();
    const KeywordEntry probe{text, 0};
    const auto found = std::lower_bound(entries.begin(), entries.end(), &probe, TextBefore);
    return (found != entries.end() && std::strcmp((*found)->text, text) == 0) ? (*found)->code : -2;
}

} // namespace

// A text that is in no table but begins with one of the two header keywords still gets its
// code (a font header written with a colon after the version, say). Query keywords all begin
// with '?', so trying the header prefixes first shadows none of them.
KeywordCode KeywordCodeOf(const char* text) {
    if (text == nullptr) return -1;
    const KeywordCode code = ExactCode(text);
    if (code != -2) return code;
    if (std::strncmp(text, "PS-AdobeFont-1.0", 16) == 0) return 424;
    if (std::strncmp(text, "PS-Adobe-2.0", 12) == 0) return 423;
    return -2;
}

const char* KeywordText(KeywordCode code) {
    if (code < 0) return nullptr;
    const char* text = TextIn(AdscKeywords, code);
    if (text == nullptr) text = TextIn(ExtensionKeywords, code);
    if (text == nullptr) text = TextIn(QueryKeywords, code);
    if (text == nullptr) text = TextIn(OpiKeywords, code);
    return text;
}
