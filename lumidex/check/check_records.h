// The records of the preflight check (lumidex --check): a finding, and what the check keeps of
// one file between its scan and the report: its findings so far, the fonts it still needs from
// outside, and the fonts it provides to the other jobs of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stream/file_kind.h"

enum class Severity : uint8_t { Error, Warning, Note };

// One named value of a finding's detail: a text, or a number where isNumber is set.
struct DetailItem {
    std::string key;
    std::string text;
    int64_t number = 0;
    bool isNumber = false;
};

struct Finding {
    Severity severity = Severity::Error;
    std::string check;   // font-missing, truncated, eps-bounding-box, ...
    std::string message; // one line, for the operator
    std::vector<DetailItem> detail;
};

// What a file is to the check: a document is checked and reported; a font file only provides
// fonts to the documents of its job; anything else is passed over, saying why.
enum class CheckRole : uint8_t { Document, Font, Skipped };

struct FileVerdict {
    std::string path;
    FileKind kind = KindUnknown; // the kind of the document itself (behind a rewriter's head)
    CheckRole role = CheckRole::Skipped;
    bool unreadable = false; // the file could not be read: its one finding says why
    std::vector<Finding> findings;
    std::string skipped; // why a font file or another file is no document: "font file", ...
    std::vector<std::string> fontsNeeded;    // needed and not supplied by the job itself
    std::vector<std::string> fontsRequested; // asked for by name, declared by no comment
    std::vector<std::string> fontsProvided;  // to the run: by a font file or an exit-server job
};

Finding MakeFinding(Severity severity, const char* check, std::string message);
void AddDetail(Finding& finding, const char* key, std::string text);
void AddDetail(Finding& finding, const char* key, int64_t number);
const char* SeverityName(Severity severity);
