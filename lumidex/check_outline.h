// The outline of a document from its comment records: what stands at its own level (outside the
// documents and files it embeds), and its sections at any level (internal to the check).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/job_records.h"
#include "job/tokenizer.h"

struct Outline {
    const CommentRecord* boundingBox = nullptr; // first at the own level
    const CommentRecord* pages = nullptr;       // first at the own level
    int64_t pageComments = 0;                   // at the own level; -1 when it cannot be told
    bool trailer = false;                       // a Trailer or EOF comment at the own level
    bool nested = false;                        // it embeds a document or a file
    const CommentRecord* exitServer = nullptr;  // the first exit-server section, at any level
    const CommentRecord* lastRecord = nullptr;
    std::vector<const CommentRecord*> binaries; // every binary section, at any level
};

// The outline of the entry's file in the job.
Outline OutlineOf(const Job* job, const FileEntry* entry);

// A record's line split again: its arguments and the rest of its line.
struct Words {
    TokenBuffer tokens;
    std::vector<std::string_view> arguments; // into tokens
    std::string rest;
};
void Tokenize(const CommentRecord* record, Words* words);
