// File entries: one per file a job reads, numbered by the run-wide file id counter, owning the
// file's name, font name, stream and gathered resource names.
#include <new>
#include <type_traits>

#include "job/job_errors.h"
#include "job/job_records.h"
#include "job/record_memory.h"
#include "job/resource_names.h"
#include "stream/stream.h"

namespace {

// Ids run 1, 2, 3 ... over the whole run, not per job. Each thread counts on its own; a thread
// that scans ahead is told where the run's count stands at its file, so ids follow name order.
thread_local uint16_t fileIdCounter = 0;

// The memory of the last entry this thread destroyed, for its next one: an entry, with its table
// of line counts, is too large for the allocator's quick sizes, and a listing makes and destroys
// one a file. A plain pointer, so that no thread-exit destructor is registered: a thread that
// made entries frees it with FreeSpareFileEntry.
struct SpareEntry {
    void* memory = nullptr;
};
thread_local SpareEntry spareEntry;

} // namespace

// A name that cannot be copied leaves name NULL; the entry is made all the same.
FileEntry* NewFileEntry(const char* path, Stream* stream) {
    void* memory = spareEntry.memory;
    spareEntry.memory = nullptr;
    if (memory == nullptr) memory = AllocateRecord(sizeof(FileEntry));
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

uint16_t LastFileId() {
    return fileIdCounter;
}

void SetLastFileId(uint16_t id) {
    fileIdCounter = id;
}

// The caller has already taken the entry out of its list.
int16_t DestroyFileEntry(FileEntry* entry) {
    if (entry == nullptr) return -1;
    FreeRecord(entry->name);
    FreeRecord(entry->fontName);
    FreeResourceNames(entry->resourceNames);
    if (entry->stream != nullptr) stream_close(entry->stream);
    static_assert(std::is_trivially_destructible_v<FileEntry>);
    if (spareEntry.memory == nullptr)
        spareEntry.memory = entry;
    else
        FreeRecord(entry);
    return 0;
}

void FreeSpareFileEntry() {
    FreeRecord(spareEntry.memory);
    spareEntry.memory = nullptr;
}
