// The job record: creating, opening and destroying a job, and adding a file to it with the loop,
// nesting and duplicate checks.
#include <ctime>
#include <new>

#include "job/job_errors.h"
#include "job/job_records.h"
#include "job/record_memory.h"
#include "job/size_count.h"
#include "stream/font_stream.h"
#include "stream/ps_stream.h"

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole-string comparison that ignores ASCII letter case only.
bool SameFileName(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (AsciiLower(*a) != AsciiLower(*b)) return false;
    return *a == *b;
}

// The first entry of the list with that name, searching from the head.
FileEntry* FindFileNamed(OrderedList* files, const char* path) {
    for (ListNode* node = ListNth(files, 0); node != nullptr; node = ListNext(files, node)) {
        auto* entry = static_cast<FileEntry*>(node);
        if (SameFileName(entry->name, path)) return entry;
    }
    return nullptr;
}

void DestroyFiles(OrderedList* files) {
    while (ListNode* node = ListRemoveHead(files))
        DestroyFileEntry(static_cast<FileEntry*>(node));
}

} // namespace

FileEntry* AddFileToJob(Job* job, const char* path) {
    if (job == nullptr) return nullptr;
    if (FindFileNamed(&job->openFiles, path) != nullptr) {
        SetJobError(EndlessParsingLoop);
        return nullptr;
    }
    if (ListCount(&job->openFiles) >= job->nestingLimit) {
        SetJobError(NestingLimitExceeded);
        return nullptr;
    }
    FileEntry* finished = FindFileNamed(&job->finishedFiles, path);
    if (job->checkDuplicates != 0 && finished != nullptr) {
        SetJobError(NoError);
        job->printedSize = AddSize(job->printedSize, finished->countedSize);
        return nullptr;
    }
    Stream* stream = job->stdinByName != 0 ? ps_open(path) : ps_open_file(path);
    if (stream == nullptr) {
        SetJobError(FileOpenFailure);
        return nullptr;
    }
    FileEntry* entry = NewFileEntry(path, stream);
    if (entry == nullptr) {
        stream_close(stream); // nothing else owns it, so it would stay open for good
        SetJobError(MemoryAllocationFailure);
        return nullptr;
    }
    entry->kind = ps_kind(stream);
    entry->major = ps_major(stream);
    entry->minor = ps_minor(stream);
    if (entry->kind == KindPackedFont) entry->fontName = CopyRecordString(font_lookup_name(stream));
    if (finished == nullptr) job->distinctFiles += 1;
    return entry;
}

Job* CreateJob() {
    void* memory = AllocateRecord(sizeof(Job));
    if (memory == nullptr) return nullptr;
    auto* job = new (memory) Job{};
    ListInit(&job->comments);
    ListInit(&job->openFiles);
    ListInit(&job->finishedFiles);
    job->checkDuplicates = 0;
    job->nestingLimit = 15;
    job->stdinByName = JobSettings{}.stdinByName;
    job->openedAt = static_cast<int32_t>(std::time(nullptr));
    job->scannedAt = job->openedAt;
    return job;
}

int16_t DestroyJob(Job* job) {
    if (job == nullptr) return -1;
    DestroyFiles(&job->finishedFiles);
    DestroyFiles(&job->openFiles);
    // The records carved from the job's blocks go with them; only one made alone is freed alone.
    for (ListNode* node = ListNth(&job->comments, 0); node != nullptr;) {
        auto* record = static_cast<CommentRecord*>(node);
        node = ListNext(&job->comments, node);
        if (!record->inJobBlock) FreeCommentRecord(record);
    }
    ListInit(&job->comments);
    FreeRecordBlocks(&job->recordBlocks);
    FreeRecord(job);
    return 0;
}

// On failure the job is destroyed and the last error is the one that stopped it.
Job* OpenJob(const char* path, const JobSettings& settings) {
    Job* job = CreateJob();
    if (job == nullptr) {
        SetJobError(MemoryAllocationFailure);
        return nullptr;
    }
    job->checkDuplicates = settings.checkDuplicates;
    job->nestingLimit = settings.nestingLimit;
    job->stdinByName = settings.stdinByName;
    FileEntry* entry = AddFileToJob(job, path);
    if (entry == nullptr) {
        DestroyJob(job);
        return nullptr;
    }
    ListAddHead(&job->openFiles, entry);
    return job;
}

Job* OpenJob(const char* path, int16_t checkDuplicates, int16_t nestingLimit) {
    JobSettings settings = CurrentJobSettings();
    settings.checkDuplicates = checkDuplicates;
    settings.nestingLimit = nestingLimit;
    return OpenJob(path, settings);
}
