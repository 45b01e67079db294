// The value of a comment record as the listing and the report print it (internal).
#pragma once

#include "job/job_records.h"

// Tokenises the record's line into the shared token buffer and returns its rest of line, or
// NULL for no record or a line without a keyword. Valid until the next tokenising.
const char* CommentValue(const CommentRecord* record);
