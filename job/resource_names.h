// The fonts a file needs and supplies, gathered while it is scanned from the font comments of
// the classic conventions and the resource comments of the newer one: distinct names in order
// of first mention. They are gathered line by line, beside the comment records, so they never
// depend on which records the job's record budget keeps.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "job/job_records.h"
#include "job/tokenizer.h"

// Most distinct names kept in one list of a file. A name is one token of a 256-byte line, so a
// full list takes a few hundred kilobytes at most. Past the limit a new name is not kept (the
// list holds the first names mentioned) and the list is marked incomplete.
constexpr std::size_t ResourceNameLimit = 4096;

struct ResourceNameList {
    std::unordered_set<std::string> distinct;
    std::vector<const std::string*> inOrder; // into distinct, whose elements never move
    bool complete = true;                    // false once a name was left out past the limit
};

struct ResourceNames {
    ResourceNameList neededFonts;   // DocumentFonts, DocumentNeededFonts, PageFonts,
                                    // PageNeededFonts, IncludeFont, and the needed and
                                    // included resources of the type font
    ResourceNameList suppliedFonts; // DocumentSuppliedFonts, PageSuppliedFonts, BeginFont, and
                                    // the supplied and begun resources of the type font
    bool fontType = false; // the last resource type named on the last resource line was font,
                           // so a continuation line without a type goes on with fonts
};

// Gathers the font names of one recognised comment line of the entry's file: code as the
// scanner found it (a continuation line has the code of the comment it continues) and the
// line's tokens. Lines whose value is "(atend)" are left to the caller, which skips them: the
// value comes later in the file. Makes the entry's resourceNames when a line first names
// fonts. Allocation failures are not errors: the lists then stay as they are, incomplete.
void GatherResourceNames(FileEntry* entry, KeywordCode code, const TokenBuffer* tokens);

// The same into names, for a reader that keeps its own lists; whether a code names fonts at all.
void GatherFontNames(ResourceNames* names, KeywordCode code, const TokenBuffer* tokens);
bool NamesFonts(KeywordCode code);
// Adds a name to a list unless it holds it already or is full (then marked incomplete); an
// allocation failure throws std::bad_alloc.
void AddResourceName(ResourceNameList& list, const char* name);

// NULL is allowed.
void FreeResourceNames(ResourceNames* names);
