// The keyword tables: every comment keyword the job library recognises, with its code, and the
// lookups between keyword text and code.
#include <algorithm>
#include <cstring>
#include <vector>

#include "job/keywords.h"

// Document structuring comments, codes 1 to 84 (40 unused).
const std::array<KeywordEntry, 83> AdscKeywords = {{
    {"Title:", KeywordTitle},
    {"Creator:", KeywordCreator},
    {"CreationDate:", KeywordCreationDate},
    {"For:", KeywordFor},
    {"Routing:", KeywordRouting},
    {"ProofMode:", KeywordProofMode},
    {"BoundingBox:", KeywordBoundingBox},
    {"Pages:", KeywordPages},
    {"Requirements:", KeywordRequirements},
    {"BeginPreview:", KeywordBeginPreview},
    {"EndPreview", KeywordEndPreview},
    {"DocumentFonts:", KeywordDocumentFonts},
    {"DocumentNeededFonts:", KeywordDocumentNeededFonts},
    {"DocumentSuppliedFonts:", KeywordDocumentSuppliedFonts},
    {"DocumentProcSets:", KeywordDocumentProcSets},
    {"DocumentNeededProcSets:", KeywordDocumentNeededProcSets},
    {"DocumentSuppliedProcSets:", KeywordDocumentSuppliedProcSets},
    {"DocumentFiles:", KeywordDocumentFiles},
    {"DocumentNeededFiles:", KeywordDocumentNeededFiles},
    {"DocumentSuppliedFiles:", KeywordDocumentSuppliedFiles},
    {"DocumentPaperSizes:", KeywordDocumentPaperSizes},
    {"DocumentPaperForms:", KeywordDocumentPaperForms},
    {"DocumentPaperColors:", KeywordDocumentPaperColors},
    {"DocumentPaperWeights:", KeywordDocumentPaperWeights},
    {"DocumentProcessColors:", KeywordDocumentProcessColors},
    {"DocumentCustomColors:", KeywordDocumentCustomColors},
    {"DocumentPrinterRequired:", KeywordDocumentPrinterRequired},
    {"VMusage:", KeywordVMusage},
    {"BeginSetup", KeywordBeginSetup},
    {"EndSetup", KeywordEndSetup},
    {"BeginDocument:", KeywordBeginDocument},
    {"EndDocument", KeywordEndDocument},
    {"BeginFile:", KeywordBeginFile},
    {"EndFile", KeywordEndFile},
    {"BeginFont:", KeywordBeginFont},
    {"EndFont", KeywordEndFont},
    {"BeginProcSet:", KeywordBeginProcSet},
    {"EndProcSet", KeywordEndProcSet},
    {"BeginBinary:", KeywordBeginBinary},
    {"EndBinary", KeywordEndBinary},
    {"BeginPaperSize:", KeywordBeginPaperSize},
    {"EndPaperSize", KeywordEndPaperSize},
    {"BeginFeature:", KeywordBeginFeature},
    {"EndFeature", KeywordEndFeature},
    {"BeginExitServer:", KeywordBeginExitServer},
    {"EndExitServer", KeywordEndExitServer},
    {"BeginProcessColor:", KeywordBeginProcessColor},
    {"EndProcessColor", KeywordEndProcessColor},
    {"BeginCustomColor:", KeywordBeginCustomColor},
    {"EndCustomColor", KeywordEndCustomColor},
    {"CMYKCustomColor:", KeywordCMYKCustomColor},
    {"RGBCustomColor:", KeywordRGBCustomColor},
    {"Page:", KeywordPage},
    {"PageFonts:", KeywordPageFonts},
    {"PageNeededFonts:", KeywordPageNeededFonts},
    {"PageSuppliedFonts:", KeywordPageSuppliedFonts},
    {"PageProcSets:", KeywordPageProcSets},
    {"PageNeededProcSets:", KeywordPageNeededProcSets},
    {"PageSuppliedProcSets:", KeywordPageSuppliedProcSets},
    {"PageFiles:", KeywordPageFiles},
    {"PageNeededFiles:", KeywordPageNeededFiles},
    {"PageSuppliedFiles:", KeywordPageSuppliedFiles},
    {"PageBoundingBox:", KeywordPageBoundingBox},
    {"PageProcessColors:", KeywordPageProcessColors},
    {"PageCustomColors:", KeywordPageCustomColors},
    {"BeginPageSetup", KeywordBeginPageSetup},
    {"EndPageSetup", KeywordEndPageSetup},
    {"BeginObject:", KeywordBeginObject},
    {"EndObject", KeywordEndObject},
    {"PageTrailer", KeywordPageTrailer},
    {"IncludeFont:", KeywordIncludeFont},
    {"IncludeProcSet:", KeywordIncludeProcSet},
    {"IncludeFile:", KeywordIncludeFile},
    {"ExecuteFile:", KeywordExecuteFile},
    {"PaperForm:", KeywordPaperForm},
    {"PaperColor:", KeywordPaperColor},
    {"PaperWeight:", KeywordPaperWeight},
    {"PaperSize:", KeywordPaperSize},
    {"Feature:", KeywordFeature},
    {"EndComments", KeywordEndComments},
    {"EndProlog", KeywordEndProlog},
    {"Trailer", KeywordTrailer},
    {"EOF", KeywordEOF},
}};

// Query comments, codes 128 to 142 (133 unused).
const std::array<KeywordEntry, 14> QueryKeywords = {{
    {"?BeginQuery:", KeywordBeginQuery},
    {"?EndQuery:", KeywordEndQuery},
    {"?BeginPrinterQuery", KeywordBeginPrinterQuery},
    {"?EndPrinterQuery:", KeywordEndPrinterQuery},
    {"?BeginVMStatus", KeywordBeginVMStatus},
    {"?EndVMStatus:", KeywordEndVMStatus},
    {"?BeginFeatureQuery:", KeywordBeginFeatureQuery},
    {"?EndFeatureQuery:", KeywordEndFeatureQuery},
    {"?BeginFontQuery:", KeywordBeginFontQuery},
    {"?EndFontQuery:", KeywordEndFontQuery},
    {"?BeginFontListQuery", KeywordBeginFontListQuery},
    {"?EndFontListQuery:", KeywordEndFontListQuery},
    {"?BeginProcSetQuery:", KeywordBeginProcSetQuery},
    {"?EndProcSetQuery:", KeywordEndProcSetQuery},
}};

// Image comments, written with the "%ALD" prefix.
const std::array<KeywordEntry, 7> OpiKeywords = {{
    {"ALDImageFileName:", KeywordALDImageFileName},
    {"ALDImageID:", KeywordALDImageID},
    {"ALDObjectComments:", KeywordALDObjectComments},
    {"ALDImageDimensions:", KeywordALDImageDimensions},
    {"ALDImageCropRect:", KeywordALDImageCropRect},
    {"ALDImagePosition:", KeywordALDImagePosition},
    {"ALDEmbeddedColorEPS:", KeywordALDEmbeddedColorEPS},
}};

// Comments outside the conventions; the scanner warns about every one. Codes
// 394 to 412 are written with the "%LINO" prefix. Not in code order.
const std::array<KeywordEntry, 41> ExtensionKeywords = {{
    {"BeginDocumentSetup", KeywordBeginDocumentSetup},
    {"EndDocumentSetup", KeywordEndDocumentSetup},
    {"BeginSeparation:", KeywordBeginSeparation},
    {"EndSeparation:", KeywordEndSeparation},
    {"ChangeFont:", KeywordChangeFont},
    {"CMYKProcessColor:", KeywordCMYKProcessColor},
    {"ColorUsage:", KeywordColorUsage},
    {"CyanSubstitute:", KeywordCyanSubstitute},
    {"MagentaSubstitute:", KeywordMagentaSubstitute},
    {"YellowSubstitute:", KeywordYellowSubstitute},
    {"BlackSubstitute:", KeywordBlackSubstitute},
    {"PlateColor:", KeywordPlateColor},
    {"SuppressDotGainCompensation", KeywordSuppressDotGainCompensation},
    {"TemplateBox:", KeywordTemplateBox},
    {"TileBox:", KeywordTileBox},
    {"BeginEncoding:", KeywordBeginEncoding},
    {"EndEncoding", KeywordEndEncoding},
    {"Note:", KeywordNote},
    {"PS-Adobe-2.0", KeywordPsAdobeHeader},
    {"PS-AdobeFont-1.0", KeywordPsAdobeFontHeader},
    {"LINOBeginJobInfo:", KeywordLINOBeginJobInfo},
    {"LINOEndJobInfo", KeywordLINOEndJobInfo},
    {"LINOJobNumber:", KeywordLINOJobNumber},
    {"LINOJobPriority:", KeywordLINOJobPriority},
    {"LINOJobStatus:", KeywordLINOJobStatus},
    {"LINOJobFile:", KeywordLINOJobFile},
    {"LINOJobMessage:", KeywordLINOJobMessage},
    {"LINOJobTimeAccepted:", KeywordLINOJobTimeAccepted},
    {"LINOJobDesiredPrintTime:", KeywordLINOJobDesiredPrintTime},
    {"LINOJobExpirationTime:", KeywordLINOJobExpirationTime},
    {"LINOJobSource:", KeywordLINOJobSource},
    {"LINOJobInputChannel:", KeywordLINOJobInputChannel},
    {"LINOJobKeepFlag:", KeywordLINOJobKeepFlag},
    {"LINOJobPrinterList:", KeywordLINOJobPrinterList},
    {"LINOBeginDocumentInfo:", KeywordLINOBeginDocumentInfo},
    {"LINOEndDocumentInfo", KeywordLINOEndDocumentInfo},
    {"LINODocumentWarningCount:", KeywordLINODocumentWarningCount},
    {"LINODocumentErrorCount:", KeywordLINODocumentErrorCount},
    {"LINODocumentErrors:", KeywordLINODocumentErrors},
    {"Document:", KeywordDocument},
    {"Dimensions:", KeywordDimensions},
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
    const KeywordEntry probe{text, NoKeyword};
    const auto found = std::lower_bound(entries.begin(), entries.end(), &probe, TextBefore);
    return (found != entries.end() && std::strcmp((*found)->text, text) == 0) ? (*found)->code
                                                                              : UnknownKeyword;
}

} // namespace

// A text that is in no table but begins with one of the two header keywords still gets its
// code (a font header written with a colon after the version, say). Query keywords all begin
// with '?', so trying the header prefixes first shadows none of them.
KeywordCode KeywordCodeOf(const char* text) {
    if (text == nullptr) return NullKeywordText;
    const KeywordCode code = ExactCode(text);
    if (code != UnknownKeyword) return code;
    if (std::strncmp(text, "PS-AdobeFont-1.0", 16) == 0) return KeywordPsAdobeFontHeader;
    if (std::strncmp(text, "PS-Adobe-2.0", 12) == 0) return KeywordPsAdobeHeader;
    return UnknownKeyword;
}

const char* KeywordText(KeywordCode code) {
    if (code < 0) return nullptr;
    const char* text = TextIn(AdscKeywords, code);
    if (text == nullptr) text = TextIn(ExtensionKeywords, code);
    if (text == nullptr) text = TextIn(QueryKeywords, code);
    if (text == nullptr) text = TextIn(OpiKeywords, code);
    return text;
}
