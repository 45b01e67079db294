// The records of a job: the job itself, one file entry per file it reads and one comment record
// per recognised comment line kept, with the operations that make, open and destroy them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "job/job_settings.h"
#include "job/keywords.h"
#include "job/ordered_list.h"
#include "stream/file_kind.h"

struct Stream;
struct ResourceNames;
struct RecordBlock;

// What a job keeps of a file's recognised comment lines: while its comment records take less
// than JobRecordBudget, a record of every line, in reading order; past that, a record only of a
// line whose code its file holds no record of yet. The first record of each code in each file is
// therefore always kept, which is all a lookup by code ever finds, and no input makes the
// records grow without bound (at most one more per code and file past the budget). Beside the
// records, each file counts its recognised lines per code, kept as records or not, in a small
// fixed table: cheap, whatever the file's size.

// Record memory a job may fill before it keeps only the first record of each code. A record takes
// its line (at most 256 bytes) and about 50 bytes more, so 4 MiB hold 13,000 to 70,000 records:
// every comment of a document of a few hundred megabytes. A lookup needs only the first record of
// a code, so more would buy nothing; this way the records of any file take at most about 5 MB of
// heap, far below 64 MB.
constexpr int64_t JobRecordBudget = int64_t{4} << 20;

// A file's recognised comment lines by code (a continuation counts under the code it continues).
struct CommentTally {
    std::bitset<HighestKeywordCode + 1> held;          // codes with a kept record of the file
    std::array<int64_t, HighestKeywordCode + 1> lines; // lines seen, "(atend)" ones included
};

struct FileEntry : ListNode {
    char* name;    // own copy of the path; NULL when the copy could not be made
    FileKind kind; // from the stream at open time; the scanner may find an exit-server job
                   // to carry a font or a procedure set
    int16_t major; // header version, -1 when unknown
    int16_t minor;
    uint16_t id;           // from the run-wide file id counter: 1, 2, 3 ...
    Stream* stream;        // owned; NULL once the file is finished
    char* fontName;        // own copy, or NULL
    int64_t countedSize;   // bytes counted by the scanner
    KeywordCode lastCode;  // code of the file's last comment recorded (or, past the budget, not
                           // kept); NoKeyword when none
    uint16_t warningCount; // warnings counted while reading this file
    CommentTally tally;
    ResourceNames* resourceNames; // owned; the fonts the file needs and supplies, made only when
                                  // the job gathers them and the file names any
};

// One recognised comment line; the text lives in the same allocation, just after the record.
struct CommentRecord : ListNode {
    uint16_t fileId;       // id of the FileEntry the line was read from
    uint16_t warningCount; // warnings raised by this line
    uint16_t depth;        // open files when the line was read
    KeywordCode code;
    int64_t position; // offset of the line in its file
    int16_t length;   // bytes in text, NUL not counted
    bool inJobBlock;  // carved from its job's record blocks, freed with them, never alone
    char* text;       // the whole line as read, then a NUL
};

struct Job {
    OrderedList comments;      // CommentRecord, in reading order; owned
    OrderedList openFiles;     // FileEntry still being read, the current one at the head; owned
    OrderedList finishedFiles; // FileEntry read to their end, the latest at the head; owned
    int16_t checkDuplicates;   // non-zero: a finished file is not read again
    int16_t nestingLimit;      // most files open at once
    int16_t stdinByName;       // non-zero: the path "stdin" (any case) reads standard input
    uint16_t warningCount;     // sum over the finished files
    int64_t printedSize;       // sum of countedSize of finished files, less skipped preview lines
    uint16_t maxDepth;         // most open files seen when a file's first line was read
    uint16_t distinctFiles;    // different file names added
    int32_t openedAt;          // seconds since 1970
    int32_t scannedAt;         // end of the scan; openedAt until then
    int64_t recordMemory;      // bytes of the kept comment records, their lines included
    RecordBlock* recordBlocks; // what the scanner's records are carved from; owned
};

// Each fails with MemoryAllocationFailure (or as described) and returns NULL.
CommentRecord* NewCommentRecord(const char* text, int16_t length); // copies text, other fields 0
int16_t FreeCommentRecord(CommentRecord* record);                  // -1 for NULL, else 0
// The same, carved from the job's record blocks: freed by DestroyJob with the job, all at once.
CommentRecord* NewJobCommentRecord(Job* job, const char* text, int16_t length);
FileEntry* NewFileEntry(const char* path, Stream* stream); // takes the next file id
int16_t DestroyFileEntry(FileEntry* entry); // frees names, closes the stream; -1 for NULL
// An entry's memory is kept by the thread that destroyed it for the next entry it makes; a thread
// frees what it keeps before it ends (the main thread need not).
void FreeSpareFileEntry();
// The id given last on this thread, and where the next entry made on it counts on from.
uint16_t LastFileId();
void SetLastFileId(uint16_t id);
// Makes the entry for one more file of the job, but puts it in no list. NULL with the reason
// as last error (NoError for a duplicate of a finished file, whose size then counts again).
FileEntry* AddFileToJob(Job* job, const char* path);
// An empty job that checks no duplicates, opens 15 files at most and reads "stdin" as standard
// input; sets no error.
Job* CreateJob();
int16_t DestroyJob(Job* job); // the job and all it owns; -1 for NULL
// A new job whose first file, the one at path, is at the head of openFiles; it checks
// duplicates, limits its nesting and reads "stdin" as the settings say.
Job* OpenJob(const char* path, const JobSettings& settings);
// The same with the two limits given and the process-wide setting for "stdin".
Job* OpenJob(const char* path, int16_t checkDuplicates, int16_t nestingLimit);
