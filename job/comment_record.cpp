// Comment records: one recognised comment line each, the record and its text in one piece of
// memory: an allocation of its own, or a piece of its job's record blocks.
#include <cstring>
#include <new>

#include "job/job_errors.h"
#include "job/job_records.h"
#include "job/record_memory.h"

namespace {

size_t TextSize(const char* text, int16_t length) {
    return (text == nullptr || length < 0) ? 0 : static_cast<size_t>(length);
}

// The record in memory of its size plus the text's: the text follows the record.
CommentRecord* MakeRecord(void* memory, const char* text, size_t size) {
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

} // namespace

// The text follows the record in the same allocation, so freeing the record frees the text.
CommentRecord* NewCommentRecord(const char* text, int16_t length) {
    const size_t size = TextSize(text, length);
    return MakeRecord(AllocateRecord(sizeof(CommentRecord) + size + 1), text, size);
}

CommentRecord* NewJobCommentRecord(Job* job, const char* text, int16_t length) {
    const size_t size = TextSize(text, length);
    CommentRecord* record =
        MakeRecord(CarveRecord(&job->recordBlocks, sizeof(CommentRecord) + size + 1), text, size);
    if (record != nullptr) record->inJobBlock = true;
    return record;
}

int16_t FreeCommentRecord(CommentRecord* record) {
    if (record == nullptr) return -1;
    FreeRecord(record);
    return 0;
}
