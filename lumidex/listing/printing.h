// What lumidex prints of a scanned job: the listing line of each file, the detail report of one
// file, and the lookup of a comment record by code that both print from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "job/job_records.h"

// The first record of the job with the code, and of the entry's file when an entry is given.
const CommentRecord* FindCommentRecord(const Job* job, KeywordCode code, const FileEntry* entry);

// Prints one listing line; -1, printing nothing, for a null entry, else 0. With mask, control
// bytes of the name and the description show as "?" (for a terminal).
int16_t PrintListingLineTo(FILE* out, const FileEntry* entry, const Job* job, bool mask = false);
// The same line appended to text; the entry must not be null.
void AppendListingLine(std::string* text, const FileEntry* entry, const Job* job, bool mask);
// The same as a ListForEach callback: the element is a FileEntry, the argument its Job.
int16_t PrintListingLine(ListNode* entry, void* job);

// With mask, control bytes of the name and the values show as "?" (for a terminal).
void PrintFileReportTo(FILE* out, const Job* job, bool mask = false);
void PrintFileReport(const Job* job);
