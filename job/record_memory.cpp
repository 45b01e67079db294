// Heap memory of the job's records and their strings, through the replaceable allocator.
#include "job/record_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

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

// A block's bytes follow its header. The first block of a chain fits the allocator's smallest
// size classes, which a file of a few records needs; each next one doubles, up to 64 KiB.
struct RecordBlock {
    RecordBlock* next;
    std::size_t used;
    std::size_t size;
};

namespace {

constexpr std::size_t firstBlockBytes = 1024 - sizeof(RecordBlock) - 16;
constexpr std::size_t largestBlockBytes = 64 * 1024;
constexpr std::size_t recordAlignment = alignof(std::max_align_t);

std::size_t Aligned(std::size_t size) {
    return (size + recordAlignment - 1) & ~(recordAlignment - 1);
}

} // namespace

void* CarveRecord(RecordBlock** blocks, std::size_t size) {
    size = Aligned(size);
    RecordBlock* block = *blocks;
    if (block == nullptr || block->size - block->used < size) {
        std::size_t bytes = block == nullptr ? firstBlockBytes : block->size * 2;
        if (bytes > largestBlockBytes) bytes = largestBlockBytes;
        if (bytes < size) bytes = size;
        void* memory = AllocateRecord(Aligned(sizeof(RecordBlock)) + bytes);
        if (memory == nullptr) return nullptr;
        block = new (memory) RecordBlock{*blocks, 0, bytes};
        *blocks = block;
    }
    void* carved = reinterpret_cast<char*>(block) + Aligned(sizeof(RecordBlock)) + block->used;
    block->used += size;
    return carved;
}

void FreeRecordBlocks(RecordBlock** blocks) {
    while (RecordBlock* block = *blocks) {
        *blocks = block->next;
        FreeRecord(block);
    }
}
