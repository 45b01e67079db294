// The resource comments of the newer structuring convention, which most of today's producers
// write and the classic keyword tables lack: a further table that the scanner consults only
// when a job asks for it (JobSettings::resourceComments), so that a job that does not ask
// recognises exactly the comments it always did.
#pragma once

#include <array>

#include "job/keywords.h"

// The codes follow the classic document comments, in the range those leave free, so the
// scanner counts no warning for them (they are part of the conventions) and the per-code
// counts of a file cover them.
constexpr KeywordCode FirstResourceCode = 85;
constexpr KeywordCode LastResourceCode = 92;
constexpr KeywordCode KeywordDocumentNeededResources = 85;
constexpr KeywordCode KeywordDocumentSuppliedResources = 86;
constexpr KeywordCode KeywordPageResources = 87;
constexpr KeywordCode KeywordIncludeResource = 88;
constexpr KeywordCode KeywordBeginResource = 89;
constexpr KeywordCode KeywordEndResource = 90;
// Two header comments that came with the resource comments.
constexpr KeywordCode KeywordLanguageLevel = 91;
constexpr KeywordCode KeywordHiResBoundingBox = 92;

static_assert(LastResourceCode < FirstQueryCode && LastResourceCode <= HighestKeywordCode);

extern const std::array<KeywordEntry, 8> ResourceKeywords;

// The code of a keyword text in the resource table; NullKeywordText for NULL, UnknownKeyword
// when it is not there.
KeywordCode ResourceKeywordCodeOf(const char* text);
// The text of a resource code, or NULL.
const char* ResourceKeywordText(KeywordCode code);
