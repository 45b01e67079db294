// Heap memory of the job's records and their strings, through the replaceable allocator.
#include "job/record_memory.h"

#include <cstdlib>
#include <cstring>

RecordAllocateFn recordAllocate = std::malloc;

void* AllocateRecord(std::size_t size) {
    return recordAllocate(size);
}

void FreeRecord(void* memory) {
    std::free(memory);
}

char* CopyRecordString(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(AllocateRecord(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}
