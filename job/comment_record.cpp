// Comment records: one recognised comment line each, the record and its text in one
// allocation.
#include <cstring>
#include <new>

#include "job/job_errors.h"
#include "job/job_records.h"
#include "job/record_memory.h"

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
