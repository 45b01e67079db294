// The stretch of a file read line by line through the stream library's handle, each comment line
// tokenised into a buffer of its own (so a stretch can be read beside another scan), kept as a
// record within the job's record budget, and its font names gathered; previews and binary data
// are stepped over by their declared sizes, as the scanner steps over them.
#include "lumidex/check_section.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "job/resource_keywords.h"
#include "job/resource_names.h"
#include "job/tokenizer.h"
#include "stream/handle.h"
#include "stream/ps_class.h"
#include "stream/stream.h"

namespace {

constexpr int16_t lineCapacity = 256;

struct SectionRead {
    Handle* handle;
    Job* job;
    FileEntry* entry;
    int64_t left; // bytes of the stretch not yet read
    TokenBuffer tokens;
    char line[lineCapacity];
};

int16_t ReadLine(SectionRead& read) {
    if (read.left <= 0) return -1;
    int16_t n = fetch_line(read.line, 1, lineCapacity, read.handle);
    if (n <= 0) return -1;
    if (n > read.left) n = static_cast<int16_t>(read.left);
    read.left -= n;
    read.entry->countedSize += n;
    return n;
}

void SkipBytes(SectionRead& read, int64_t bytes) {
    char block[4096];
    while (bytes > 0 && read.left > 0) {
        const int64_t want = std::min<int64_t>({bytes, read.left, int64_t{sizeof block}});
        const int32_t got = handle_read(block, 1, static_cast<int32_t>(want), read.handle);
        if (got <= 0) return;
        read.left -= got;
        read.entry->countedSize += got;
        bytes -= got;
    }
}

int64_t CountOf(const char* token) {
    long long value = token != nullptr ? std::strtoll(token, nullptr, 10) : 0;
    return value > 0 ? value : 0;
}

KeywordCode CodeOf(const SectionRead& read, const char* keyword) {
    if (keyword[0] == '+') return read.entry->lastCode;
    const KeywordCode code = KeywordCodeOf(keyword);
    return code == UnknownKeyword ? ResourceKeywordCodeOf(keyword) : code;
}

bool KeepsRecord(const SectionRead& read, KeywordCode code) {
    return read.job->recordMemory < JobRecordBudget ||
           !read.entry->tally.held[static_cast<size_t>(code)];
}

// One comment line of n bytes that began at position; false when memory ran out.
bool ReadComment(SectionRead& read, int16_t n, int64_t position) {
    const char* keyword = TokenizeComment(&read.tokens, read.line, n);
    if (keyword == nullptr) return true;
    const KeywordCode code = CodeOf(read, keyword);
    read.entry->lastCode = code > NoKeyword ? code : NoKeyword;
    if (code <= NoKeyword || code > HighestKeywordCode) return true;
    read.entry->tally.lines[static_cast<size_t>(code)] += 1;
    const char* first = GetToken(&read.tokens, 1);
    if (first != nullptr && std::strcmp(first, "(atend)") == 0) return true;
    GatherResourceNames(read.entry, code, &read.tokens);
    if (code == KeywordBeginPreview)
        for (int64_t lines = CountOf(GetToken(&read.tokens, 4)); lines > 0; --lines)
            if (ReadLine(read) < 0) break;
    if (code == KeywordBeginBinary) SkipBytes(read, CountOf(first));
    if (!KeepsRecord(read, code)) return true;
    CommentRecord* record = NewCommentRecord(read.line, n);
    if (record == nullptr) return false;
    record->fileId = read.entry->id;
    record->code = code;
    record->depth = 1;
    record->position = position;
    read.entry->tally.held.set(static_cast<size_t>(code));
    read.job->recordMemory += static_cast<int64_t>(sizeof(CommentRecord)) + n + 1;
    ListAddTail(&read.job->comments, record);
    return true;
}

bool ReadStretch(SectionRead& read) {
    for (;;) {
        const int64_t position = read.entry->countedSize;
        const int16_t n = ReadLine(read);
        if (n < 0) return true;
        if (read.line[0] == '%' && !ReadComment(read, n, position)) return false;
    }
}

} // namespace

Job* ReadSectionJob(Handle* handle, const std::string& path, const SectionSpan& span) {
    Job* job = CreateJob();
    FileEntry* entry = job != nullptr ? NewFileEntry(path.c_str(), nullptr) : nullptr;
    if (entry == nullptr || handle_seek(handle, span.start, SEEK_SET) != 0) {
        DestroyFileEntry(entry);
        DestroyJob(job);
        return nullptr;
    }
    ListAddHead(&job->finishedFiles, entry);
    SectionRead stretch{handle, job, entry, span.end - span.start, {}, {}};
    // The first line is the document's header: it tells the kind, and is read as a comment too.
    const int16_t n = ReadLine(stretch);
    bool read = true;
    if (n > 0) {
        entry->kind = classify_header(reinterpret_cast<const unsigned char*>(stretch.line), n,
                                      &entry->major, &entry->minor);
        read = stretch.line[0] != '%' || ReadComment(stretch, n, 0);
    }
    if (!read || !ReadStretch(stretch)) {
        DestroyJob(job);
        return nullptr;
    }
    job->printedSize = entry->countedSize;
    return job;
}
