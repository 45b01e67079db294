// The value of a job's comment as the listing and the report print it (internal to the printers).
#pragma once

#include "job/job_records.h"
#include "job/tokenizer.h"

// A comment line split for printing; both point into the token buffer it was read into.
struct CommentValue {
    const char* keyword; // NULL when there is no such comment or its line has no keyword
    const char* rest;    // the line from its first argument to its end; NULL with keyword
};

// The first comment of the code in the job (of the entry's file, when an entry is given), its
// line's keyword and first argument tokenised into the caller's buffer, where both parts stay
// valid until its next use.
CommentValue FindCommentValue(const Job* job, KeywordCode code, const FileEntry* entry,
                              TokenBuffer* buffer);
