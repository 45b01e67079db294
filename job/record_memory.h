// Heap memory of the job's records and their strings. Every allocation goes through one
// replaceable function, so that tests can make a chosen allocation fail.
#pragma once

#include <cstddef>

using RecordAllocateFn = void* (*)(std::size_t size);

extern RecordAllocateFn recordAllocate; // std::malloc unless a test replaces it

void* AllocateRecord(std::size_t size);   // NULL when the memory cannot be had
void FreeRecord(void* memory);            // NULL is allowed
char* CopyRecordString(const char* text); // NULL for NULL text or when the copy cannot be made

// Blocks that many small records are carved from, in a chain that is freed at once: one
// allocation for a file's handful of records, a few dozen for the records of a large document.
struct RecordBlock;
// size bytes (aligned for any record) from the chain's newest block, or from a new one;
// NULL when the memory cannot be had.
void* CarveRecord(RecordBlock** blocks, std::size_t size);
void FreeRecordBlocks(RecordBlock** blocks); // the whole chain; it is empty after
