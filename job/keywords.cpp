// The keyword tables: every comment keyword the job library recognises, with its code, and the
// lookups between keyword text and code, through an index per table built at compile time.
#include <cstring>

#include "job/keyword_index.h"
#include "job/keywords.h"

// Document structuring comments, codes 1 to 84 (40 unused).
constexpr std::array<KeywordEntry, 83> AdscKeywords = {{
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
constexpr std::array<KeywordEntry, 14> QueryKeywords = {{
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
constexpr std::array<KeywordEntry, 7> OpiKeywords = {{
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
constexpr std::array<KeywordEntry, 41> ExtensionKeywords = {{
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

// 83 entries times four is 332, rounded up to 512 slots. At least three quarters of the slots in
// an index stay empty, and the probing loop depends on that: it has no other end for a text that
// is not in the table than reaching an empty slot.
constexpr auto adscIndex = MakeKeywordIndex(AdscKeywords);
// 14 entries give 56, rounded up to 64 slots.
constexpr auto queryIndex = MakeKeywordIndex(QueryKeywords);
// Seven entries give 28, rounded up to 32 slots.
constexpr auto opiIndex = MakeKeywordIndex(OpiKeywords);
// 41 entries give 164, rounded up to 256 slots. Each index stores positions in its own table, so
// an index must be passed to IndexedKeywordCode together with the table it was made from.
constexpr auto extensionIndex = MakeKeywordIndex(ExtensionKeywords);
// A lookup visits a few slots at most and compares the texts of one entry at most.
static_assert(adscIndex.longestRun <= 4 && queryIndex.longestRun <= 4 && opiIndex.longestRun <= 4 &&
              extensionIndex.longestRun <= 4);
// This guards the cost, not the result: with two equal hashes a lookup would still compare texts
// and go on to the next slot. A new keyword whose hash equals another's in its table stops the
// build here.
static_assert(adscIndex.distinctHashes && queryIndex.distinctHashes && opiIndex.distinctHashes &&
              extensionIndex.distinctHashes);

// The text of every code, by code: codes are unique across the tables.
constexpr auto textsByCode = [] {
    // The braces set every place to NULL, and the loops below fill only 145 of the 425. The rest,
    // such as 0, 40, 133 and the gaps between the blocks, stay NULL, which is how KeywordText
    // reports a code without a keyword.
    std::array<const char*, HighestKeywordCode + 1> texts{};
    for (const KeywordEntry& e : AdscKeywords)
        texts[static_cast<size_t>(e.code)] = e.text;
    // The entries are stored by their code, so it does not matter that this table is out of code
    // order: 415 is written before 393.
    for (const KeywordEntry& e : ExtensionKeywords)
        texts[static_cast<size_t>(e.code)] = e.text;
    // These texts keep their leading '?', so code 128 reads back as "?BeginQuery:", the same text
    // that KeywordCodeOf accepts.
    for (const KeywordEntry& e : QueryKeywords)
        texts[static_cast<size_t>(e.code)] = e.text;
    // A table added to the library needs its own loop here as well as its own step in
    // KeywordCodeOf; without the loop its codes would be found but have no text.
    for (const KeywordEntry& e : OpiKeywords)
        texts[static_cast<size_t>(e.code)] = e.text;
    return texts;
}();

// The size is tested first so that memcmp never reads past a short text: "PS-Adobe", 8 bytes, is
// refused against a 12-byte start without being compared.
bool BeginsWith(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && std::memcmp(text.data(), start.data(), start.size()) == 0;
}

} // namespace

// The tables in their order of search. A text that is in no table but begins with one of the two
// header keywords still gets its code (a font header written with a colon after the version,
// say); query keywords all begin with '?', so trying the header prefixes first shadows none.
KeywordCode KeywordCodeOf(const char* text) {
    // This must come before the string_view is made, as making one from a null pointer is
    // undefined behaviour.
    if (text == nullptr) return NullKeywordText;
    // The view finds its length by looking for the NUL, so the text must be NUL-terminated and
    // hold the keyword alone: "Title:" gives 1, but "Title: Report" matches no entry. An empty
    // text is allowed and ends as UnknownKeyword, since no entry is empty.
    const std::string_view keyword(text);
    // Each index takes only the low bits it needs from the hash, nine for 512 slots and five for
    // 32, so the tables can differ in size and still share it.
    const uint32_t hash = KeywordHash(keyword); // one hash serves every table
    KeywordCode code = IndexedKeywordCode(adscIndex, AdscKeywords, keyword, hash);
    // The later tables are tried only while nothing has been found, so a structuring comment costs
    // a single probe of one index.
    if (code == UnknownKeyword)
        code = IndexedKeywordCode(extensionIndex, ExtensionKeywords, keyword, hash);
    if (code == UnknownKeyword) code = IndexedKeywordCode(opiIndex, OpiKeywords, keyword, hash);
    // An exact match ends here, the bare "PS-Adobe-2.0" included, so the prefix tests below see
    // only texts missing from the first three tables.
    if (code != UnknownKeyword) return code;
    // The two header prefixes differ at their ninth character, 'F' against '-', so no text can
    // begin with both and the order of these two tests is free.
    if (BeginsWith(keyword, "PS-AdobeFont-1.0")) return KeywordPsAdobeFontHeader;
    // The version is part of the prefix: "PS-Adobe-2.0:" gives 423, while "PS-Adobe-3.0" falls
    // through and comes back as UnknownKeyword.
    if (BeginsWith(keyword, "PS-Adobe-2.0")) return KeywordPsAdobeHeader;
    // The last table's result is returned as it is, so a text found nowhere yields UnknownKeyword,
    // never NoKeyword.
    return IndexedKeywordCode(queryIndex, QueryKeywords, keyword, hash);
}

// The reverse of KeywordCodeOf: for each keyword in the tables, the text returned here leads back
// to the same code. The result points to a string constant, which the caller must not free and may
// keep as long as it likes.
const char* KeywordText(KeywordCode code) {
    // The range is checked before the cast, because a negative code would turn into a huge index.
    // The failure results of KeywordCodeOf, -1 and -2, can thus be passed in directly and give
    // NULL.
    if (code < 0 || code > HighestKeywordCode) return nullptr;
    // This can still be NULL for a code within the range, 40 for example, so a caller must test
    // the result before printing it.
    return textsByCode[static_cast<size_t>(code)];
}
