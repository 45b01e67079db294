// How each file kind is shown, one row per kind that the listing line and the detail report both
// read, and that the file facts and the check read for the kind's name.
#pragma once

#include <cstdint>

#include "job/keyword_codes.h"
#include "stream/file_kind.h"

// What the listing line shows after the file's name.
enum class ListedDescription : uint8_t {
    None,
    Comment,   // the value of the kind's describing comment, in 41 columns
    FontName,  // the entry's font name, in 41 columns
    JobNumber, // "Job Number" and the value of the kind's describing comment, in 9 columns
};

// What the detail report shows after the file type.
enum class ReportedLines : uint8_t {
    None,
    ProcSet,  // the value of the kind's describing comment
    Queries,  // every query comment, in code order
    FontName, // the entry's font name
};

struct KindDisplay {
    FileKind kind;
    const char* name;  // the file type in the detail report
    const char* flags; // the classification flags of the listing line
    ListedDescription listed;
    ReportedLines reported;
    KeywordCode describedBy; // the comment whose value describes a file of the kind, if any
};

// The row of a kind; the unknown kind's row for a value that is no kind.
const KindDisplay& DisplayOfKind(FileKind kind);
