// Comment records (one allocation holding the line) and file entries, with the run-wide
// file id counter.
#include <cstring>
#include <new>

#include "job/job_errors.h"
#include "job/job_records.h"
#include "job/record_memory.h"
#include "stream/stream.h"

namespace {

uint16_t fileIdCounter = 0; // ids run 1, 2, 3 ... over the whole run, not per job

} // namespace

// The text follows the record in the same allocation, so freeing the record frees the text.
CommentRecord* NewCommentRecord(const char* text, int16_t length) {
    const size_t size = (text == nullptr || length < 0) ? 0 : static_cast<size_t>(length);
    void* memory = AllocateRecord(sizeof(CommentRecord) + size + 1);
    if (memory == nullptr) {
        SetJobError(MemoryAllocationFailure);
        return nullptr;
    }
    auto* record = new (memory) CommentRecord{};
    record->text = reinterpret_cast<char*>(record + 1);
    if (size > 0) std::memcpy(record->text, text, size);
    record->text[size] = '\0';
    record->length = static_cast<int16_t>(size);
    return record;
}

int16_t FreeCommentRecord(CommentRecord* record) {
    if (record == nullptr) return -1;
    FreeRecord(record);
    return 0;
}

// A name that cannot be copied leaves name NULL; the entry is made all the same.
FileEntry* NewFileEntry(const char* path, Stream* stream) {
    void* memory = AllocateRecord(sizeof(FileEntry));
    if (memory == nullptr) {
        SetJobError(MemoryAllocationFailure);
        return nullptr;
    }
    auto* entry = new (memory) FileEntry{};
    entry->id = ++fileIdCounter;
    entry->name = CopyRecordString(path);
    entry->stream = stream;
    return entry;
}

// The caller has already taken the entry out of its list.
int16_t DestroyFileEntry(FileEntry* entry) {
    if (entry == nullptr) return -1;
    FreeRecord(entry->name);
    FreeRecord(entry->fontName);
    if (entry->stream != nullptr) stream_close(entry->stream);
    FreeRecord(entry);
    return 0;
}
