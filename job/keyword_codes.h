// The code of every comment keyword the job library recognises, by name: the 16-bit values that
// comment records keep and the keyword tables map texts to. A name is its keyword's text without a
// query's leading '?' and without a closing colon.
#pragma once

#include <cstdint>

using KeywordCode = int16_t;

// Results of a lookup that found no keyword, and the code of a line that is no recognised comment.
constexpr KeywordCode NullKeywordText = -1; // the text looked up was NULL
// A lookup in one table ends with this value at the first empty slot, and KeywordCodeOf takes it
// as the sign to try the next table. Like NullKeywordText it is negative, so it can never equal a
// keyword's code, and it must not be used as an array index.
constexpr KeywordCode UnknownKeyword = -2;  // the text is in no table
// No table entry carries 0, so KeywordText(NoKeyword) is NULL even though 0 lies inside its
// accepted range.
constexpr KeywordCode NoKeyword = 0;        // no recognised comment

// Document structuring comments, codes 1 to 84.
constexpr KeywordCode FirstAdscCode = 1;
// The range has 84 values but only 83 keywords, because 40 is skipped. A code between
// FirstAdscCode and LastAdscCode is therefore not proof that a keyword exists.
constexpr KeywordCode LastAdscCode = 84;
// Each value doubles as an index, into the per-file tally of lines and into the table of texts by
// code. Two keywords sharing a value would be counted together, and one of their texts would be
// lost to KeywordText.
constexpr KeywordCode KeywordTitle = 1;
constexpr KeywordCode KeywordCreator = 2;
constexpr KeywordCode KeywordCreationDate = 3;
constexpr KeywordCode KeywordFor = 4;
constexpr KeywordCode KeywordRouting = 5;
constexpr KeywordCode KeywordProofMode = 6;
constexpr KeywordCode KeywordBoundingBox = 7;
constexpr KeywordCode KeywordPages = 8;
constexpr KeywordCode KeywordRequirements = 9;
constexpr KeywordCode KeywordBeginPreview = 10;
constexpr KeywordCode KeywordEndPreview = 11;
constexpr KeywordCode KeywordDocumentFonts = 12;
// This text and that of KeywordDocumentNeededFiles have the same length, 20, and the same first
// eight bytes, "Document". Only their ends, "edFonts:" and "edFiles:", tell their hashes apart,
// which is why KeywordHash also takes the last eight bytes.
constexpr KeywordCode KeywordDocumentNeededFonts = 13;
constexpr KeywordCode KeywordDocumentSuppliedFonts = 14;
constexpr KeywordCode KeywordDocumentProcSets = 15;
constexpr KeywordCode KeywordDocumentNeededProcSets = 16;
constexpr KeywordCode KeywordDocumentSuppliedProcSets = 17;
constexpr KeywordCode KeywordDocumentFiles = 18;
constexpr KeywordCode KeywordDocumentNeededFiles = 19;
constexpr KeywordCode KeywordDocumentSuppliedFiles = 20;
constexpr KeywordCode KeywordDocumentPaperSizes = 21;
constexpr KeywordCode KeywordDocumentPaperForms = 22;
constexpr KeywordCode KeywordDocumentPaperColors = 23;
constexpr KeywordCode KeywordDocumentPaperWeights = 24;
constexpr KeywordCode KeywordDocumentProcessColors = 25;
constexpr KeywordCode KeywordDocumentCustomColors = 26;
constexpr KeywordCode KeywordDocumentPrinterRequired = 27;
constexpr KeywordCode KeywordVMusage = 28;
constexpr KeywordCode KeywordBeginSetup = 29;
constexpr KeywordCode KeywordEndSetup = 30;
constexpr KeywordCode KeywordBeginDocument = 31;
constexpr KeywordCode KeywordEndDocument = 32;
constexpr KeywordCode KeywordBeginFile = 33;
constexpr KeywordCode KeywordEndFile = 34;
constexpr KeywordCode KeywordBeginFont = 35;
constexpr KeywordCode KeywordEndFont = 36;
constexpr KeywordCode KeywordBeginProcSet = 37;
constexpr KeywordCode KeywordEndProcSet = 38;
constexpr KeywordCode KeywordBeginBinary = 39;
// 41, not 40: the code of an End keyword can't be worked out by adding one to its Begin keyword's
// code. That holds for most pairs but fails here and for KeywordEndVMStatus.
constexpr KeywordCode KeywordEndBinary = 41;
constexpr KeywordCode KeywordBeginPaperSize = 42;
constexpr KeywordCode KeywordEndPaperSize = 43;
constexpr KeywordCode KeywordBeginFeature = 44;
constexpr KeywordCode KeywordEndFeature = 45;
constexpr KeywordCode KeywordBeginExitServer = 46;
constexpr KeywordCode KeywordEndExitServer = 47;
constexpr KeywordCode KeywordBeginProcessColor = 48;
constexpr KeywordCode KeywordEndProcessColor = 49;
constexpr KeywordCode KeywordBeginCustomColor = 50;
constexpr KeywordCode KeywordEndCustomColor = 51;
constexpr KeywordCode KeywordCMYKCustomColor = 52;
constexpr KeywordCode KeywordRGBCustomColor = 53;
constexpr KeywordCode KeywordPage = 54;
constexpr KeywordCode KeywordPageFonts = 55;
constexpr KeywordCode KeywordPageNeededFonts = 56;
constexpr KeywordCode KeywordPageSuppliedFonts = 57;
constexpr KeywordCode KeywordPageProcSets = 58;
constexpr KeywordCode KeywordPageNeededProcSets = 59;
constexpr KeywordCode KeywordPageSuppliedProcSets = 60;
constexpr KeywordCode KeywordPageFiles = 61;
constexpr KeywordCode KeywordPageNeededFiles = 62;
constexpr KeywordCode KeywordPageSuppliedFiles = 63;
constexpr KeywordCode KeywordPageBoundingBox = 64;
constexpr KeywordCode KeywordPageProcessColors = 65;
constexpr KeywordCode KeywordPageCustomColors = 66;
constexpr KeywordCode KeywordBeginPageSetup = 67;
constexpr KeywordCode KeywordEndPageSetup = 68;
constexpr KeywordCode KeywordBeginObject = 69;
constexpr KeywordCode KeywordEndObject = 70;
constexpr KeywordCode KeywordPageTrailer = 71;
constexpr KeywordCode KeywordIncludeFont = 72;
constexpr KeywordCode KeywordIncludeProcSet = 73;
constexpr KeywordCode KeywordIncludeFile = 74;
constexpr KeywordCode KeywordExecuteFile = 75;
constexpr KeywordCode KeywordPaperForm = 76;
constexpr KeywordCode KeywordPaperColor = 77;
constexpr KeywordCode KeywordPaperWeight = 78;
constexpr KeywordCode KeywordPaperSize = 79;
constexpr KeywordCode KeywordFeature = 80;
constexpr KeywordCode KeywordEndComments = 81;
constexpr KeywordCode KeywordEndProlog = 82;
// The table's text is "Trailer" with no colon, and a lookup compares whole texts, so "Trailer:" is
// not recognised. Whether a colon belongs to a keyword can't be told from its name here, only from
// its table entry.
constexpr KeywordCode KeywordTrailer = 83;
constexpr KeywordCode KeywordEOF = 84;

// Query comments, codes 128 to 142.
constexpr KeywordCode FirstQueryCode = 128;
// Codes 85 to 127, between the structuring comments and this group, belong to no keyword. New
// codes there still fit every array sized by HighestKeywordCode.
constexpr KeywordCode LastQueryCode = 142;
// The name drops the '?', but the text in the table keeps it: "?BeginQuery:" gives 128, while
// "BeginQuery:" is found in no table.
constexpr KeywordCode KeywordBeginQuery = 128;
constexpr KeywordCode KeywordEndQuery = 129;
constexpr KeywordCode KeywordBeginPrinterQuery = 130;
constexpr KeywordCode KeywordEndPrinterQuery = 131;
constexpr KeywordCode KeywordBeginVMStatus = 132;
// 133 is skipped, so this pair is 132 and 134, and KeywordText(133) is NULL.
constexpr KeywordCode KeywordEndVMStatus = 134;
constexpr KeywordCode KeywordBeginFeatureQuery = 135;
constexpr KeywordCode KeywordEndFeatureQuery = 136;
constexpr KeywordCode KeywordBeginFontQuery = 137;
constexpr KeywordCode KeywordEndFontQuery = 138;
constexpr KeywordCode KeywordBeginFontListQuery = 139;
constexpr KeywordCode KeywordEndFontListQuery = 140;
constexpr KeywordCode KeywordBeginProcSetQuery = 141;
constexpr KeywordCode KeywordEndProcSetQuery = 142;

// Image comments, written with the "%ALD" prefix, codes 256 to 262.
constexpr KeywordCode FirstOpiCode = 256;
// All seven values from 256 to 262 are in use, one for each entry of OpiKeywords. The next block
// starts at 384, which leaves 263 to 383 without keywords.
constexpr KeywordCode LastOpiCode = 262;
constexpr KeywordCode KeywordALDImageFileName = 256;
constexpr KeywordCode KeywordALDImageID = 257;
constexpr KeywordCode KeywordALDObjectComments = 258;
constexpr KeywordCode KeywordALDImageDimensions = 259;
constexpr KeywordCode KeywordALDImageCropRect = 260;
constexpr KeywordCode KeywordALDImagePosition = 261;
constexpr KeywordCode KeywordALDEmbeddedColorEPS = 262;

// Comments outside the conventions, codes 384 to 424; codes 394 to 412 are written with the
// "%LINO" prefix.
constexpr KeywordCode FirstExtensionCode = 384;
// The top of the highest block, from which HighestKeywordCode is taken. A new extension code, 425
// say, needs this raised with it; otherwise filling the table of texts would index past its end
// during constant evaluation and the build would stop.
constexpr KeywordCode LastExtensionCode = 424;
constexpr KeywordCode KeywordBeginDocumentSetup = 384;
constexpr KeywordCode KeywordEndDocumentSetup = 385;
constexpr KeywordCode KeywordBeginSeparation = 386;
constexpr KeywordCode KeywordEndSeparation = 387;
constexpr KeywordCode KeywordChangeFont = 388;
constexpr KeywordCode KeywordCyanSubstitute = 389;
constexpr KeywordCode KeywordMagentaSubstitute = 390;
constexpr KeywordCode KeywordYellowSubstitute = 391;
constexpr KeywordCode KeywordBlackSubstitute = 392;
constexpr KeywordCode KeywordColorUsage = 393;
constexpr KeywordCode KeywordLINOBeginJobInfo = 394;
constexpr KeywordCode KeywordLINOEndJobInfo = 395;
constexpr KeywordCode KeywordLINOJobNumber = 396;
constexpr KeywordCode KeywordLINOJobPriority = 397;
constexpr KeywordCode KeywordLINOJobStatus = 398;
constexpr KeywordCode KeywordLINOJobFile = 399;
constexpr KeywordCode KeywordLINOJobMessage = 400;
constexpr KeywordCode KeywordLINOJobTimeAccepted = 401;
constexpr KeywordCode KeywordLINOJobDesiredPrintTime = 402;
constexpr KeywordCode KeywordLINOJobExpirationTime = 403;
constexpr KeywordCode KeywordLINOJobSource = 404;
// Its entry comes after those of 406 and 407 in ExtensionKeywords. The order of a table's entries
// has no bearing on codes, since both lookups go by the code stored in the entry.
constexpr KeywordCode KeywordLINOJobPrinterList = 405;
constexpr KeywordCode KeywordLINOJobInputChannel = 406;
constexpr KeywordCode KeywordLINOJobKeepFlag = 407;
constexpr KeywordCode KeywordLINOBeginDocumentInfo = 408;
constexpr KeywordCode KeywordLINOEndDocumentInfo = 409;
constexpr KeywordCode KeywordLINODocumentWarningCount = 410;
constexpr KeywordCode KeywordLINODocumentErrorCount = 411;
constexpr KeywordCode KeywordLINODocumentErrors = 412;
// The short text "Document:" does not catch longer keywords such as "DocumentFonts:", because a
// table lookup needs the whole text to agree, not just its beginning.
constexpr KeywordCode KeywordDocument = 413;
constexpr KeywordCode KeywordDimensions = 414;
constexpr KeywordCode KeywordCMYKProcessColor = 415;
constexpr KeywordCode KeywordPlateColor = 416;
constexpr KeywordCode KeywordSuppressDotGainCompensation = 417;
constexpr KeywordCode KeywordTemplateBox = 418;
constexpr KeywordCode KeywordTileBox = 419;
constexpr KeywordCode KeywordBeginEncoding = 420;
constexpr KeywordCode KeywordEndEncoding = 421;
constexpr KeywordCode KeywordNote = 422;
// The header lines of a conforming document and of a font: "%!PS-Adobe-2.0", "%!PS-AdobeFont-1.0".
constexpr KeywordCode KeywordPsAdobeHeader = 423;
// Matched by its beginning in the same way: "PS-AdobeFont-1.0:" gives 424 although the table's
// text has no colon.
constexpr KeywordCode KeywordPsAdobeFontHeader = 424;

// Arrays indexed by code have one place more than this, 425 in all, so that 0 and 424 both fit. In
// CommentTally that means 425 counters of eight bytes, 3,400 bytes, in each file entry, so a much
// higher code makes every entry larger. A block added above the extensions must become the source
// of this value.
constexpr KeywordCode HighestKeywordCode = LastExtensionCode;
