// The job library of lumidex: the ordered list, the job, file-entry and comment records with the
// library's errors and settings, the comment tokenizer, the keyword tables and the job scanner.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "stream/stream.h"

// ---- Ordered list: a circular doubly linked list whose elements carry their own links ----

// Every record that stands in a list begins with these two links.
struct ListNode {
    ListNode* next;
    ListNode* prev;
};

// The head begins with the same two links and is the sentinel of the ring: the first element's
// prev and the last element's next point to the head; an empty list's links point to itself.
struct OrderedList : ListNode {
    int32_t changedAt; // seconds since 1970 of the last change
    uint16_t count;    // number of elements
};

using ListCallback = int16_t (*)(ListNode* element, void* argument);

// Operations that change the list stamp changedAt; lookups leave it alone.
void ListInit(OrderedList* list);                           // makes the list empty
int16_t ListAddTail(OrderedList* list, ListNode* element);  // returns 0
int16_t ListAddHead(OrderedList* list, ListNode* element);  // returns 0
ListNode* ListRemoveHead(OrderedList* list);                // NULL when the list is empty
ListNode* ListUnlink(OrderedList* list, ListNode* element); // element must be in this list
// The element at index (0 is the first); NULL at count or beyond; a negative index gives the first.
ListNode* ListNth(OrderedList* list, int16_t index);
ListNode* ListNext(OrderedList* list, ListNode* element); // NULL after the last
// The element becomes the one at position: first for <= 0, last for >= count. Returns 0.
int16_t ListInsertAt(OrderedList* list, ListNode* element, int16_t position);
ListNode* ListRemoveAt(OrderedList* list, int16_t position); // NULL, no change, when none
uint16_t ListCount(const OrderedList* list);
// Turns the first position elements steps places towards the front (steps < 0: the back).
// Returns -1, changing nothing, when position exceeds count; else 0.
int16_t ListRotate(OrderedList* list, int16_t position, int16_t steps);
// Calls back for each element from the first until a call returns non-zero; returns the calls.
int16_t ListForEach(OrderedList* list, ListCallback callback, void* argument);
int32_t ListChangeTime(const OrderedList* list);

// ---- Errors and settings ----

enum ErrorCode : int16_t {
    NoError = 0,
    UndefinedError = -1,
    MemoryAllocationFailure = -2,
    FileOpenFailure = -3,
    FontNotFound = -4,
    ProcSetNotFound = -5,
    InternalNameError = -6,
    InvalidFileType = -7,
    EndlessParsingLoop = -8,
    NestingLimitExceeded = -9,
    UnsupportedFileType = -10,
};

void SetJobError(ErrorCode code);
ErrorCode TakeJobError(); // returns the last error and resets it to NoError
// The printable name of a code; "UnknownError" for a code outside 0 to -10.
const char* JobErrorName(ErrorCode code);

// Process-wide settings, set by the front end before a job is opened.
extern int16_t JobCheckDuplicates;   // 1: passed to OpenJob by the scanner
extern int16_t JobCountUnknownBytes; // 0: non-zero reads files of unknown kind to their end
extern int16_t JobNestingLimit;      // 15: passed to OpenJob by the scanner
extern int16_t JobShowWarnings;      // 0: non-zero prints the scanner's warnings
// 1: the path "stdin" (any case) reads standard input; 0: every path names a file, as the
// front end wants for names found on disk or given by the user.
extern int16_t JobStdinByName;

// ---- Keyword codes ----

using KeywordCode = int16_t;

struct KeywordEntry {
    const char* text; // exactly as the tokenizer delivers the keyword
    KeywordCode code;
};

extern const std::array<KeywordEntry, 83> AdscKeywords;      // codes 1 to 84, no 40
extern const std::array<KeywordEntry, 14> QueryKeywords;     // codes 128 to 142, no 133
extern const std::array<KeywordEntry, 7> OpiKeywords;        // codes 256 to 262
extern const std::array<KeywordEntry, 41> ExtensionKeywords; // codes 384 to 424
constexpr KeywordCode HighestKeywordCode = 424;

// The code of a keyword text: -1 for NULL, -2 when it is in no table.
KeywordCode KeywordCodeOf(const char* text);
// The text of a code, or NULL when the code is negative or in no table.
const char* KeywordText(KeywordCode code);

// ---- Records of a job ----
//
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
    FileKind kind; // from the stream at open time; the scanner may change 5 to 8 or 9
    int16_t major; // header version, -1 when unknown
    int16_t minor;
    uint16_t id;           // from the run-wide file id counter: 1, 2, 3 ...
    Stream* stream;        // owned; NULL once the file is finished
    char* fontName;        // own copy, or NULL
    int64_t countedSize;   // bytes counted by the scanner
    KeywordCode lastCode;  // code of the file's last comment recorded (or, past the budget, not
                           // kept); 0 when none
    uint16_t warningCount; // warnings counted while reading this file
    CommentTally tally;
};

// One recognised comment line; the text lives in the same allocation, just after the record.
struct CommentRecord : ListNode {
    uint16_t fileId;       // id of the FileEntry the line was read from
    uint16_t warningCount; // warnings raised by this line
    uint16_t depth;        // open files when the line was read
    KeywordCode code;
    int64_t position; // offset of the line in its file
    int16_t length;   // bytes in text, NUL not counted
    char* text;       // the whole line as read, then a NUL
};

struct Job {
    OrderedList comments;      // CommentRecord, in reading order; owned
    OrderedList openFiles;     // FileEntry still being read, the current one at the head; owned
    OrderedList finishedFiles; // FileEntry read to their end, the latest at the head; owned
    int16_t checkDuplicates;   // non-zero: a finished file is not read again
    int16_t nestingLimit;      // most files open at once
    uint16_t warningCount;     // sum over the finished files
    int64_t printedSize;       // sum of countedSize of finished files, less skipped preview lines
    uint16_t maxDepth;         // most open files seen when a file's first line was read
    uint16_t distinctFiles;    // different file names added
    int32_t openedAt;          // seconds since 1970
    int32_t scannedAt;         // end of the scan; openedAt until then
    int64_t recordMemory;      // bytes of the kept comment records, their lines included
};

// Each fails with MemoryAllocationFailure (or as described) and returns NULL.
CommentRecord* NewCommentRecord(const char* text, int16_t length); // copies text, other fields 0
int16_t FreeCommentRecord(CommentRecord* record);                  // -1 for NULL, else 0
FileEntry* NewFileEntry(const char* path, Stream* stream);         // takes the next file id
int16_t DestroyFileEntry(FileEntry* entry); // frees names, closes the stream; -1 for NULL
// Makes the entry for one more file of the job, but puts it in no list. NULL with the reason
// as last error (NoError for a duplicate of a finished file, whose size then counts again).
FileEntry* AddFileToJob(Job* job, const char* path);
Job* CreateJob();             // an empty job; sets no error
int16_t DestroyJob(Job* job); // the job and all it owns; -1 for NULL
// A new job whose first file, the one at path, is at the head of openFiles.
Job* OpenJob(const char* path, int16_t checkDuplicates, int16_t nestingLimit);

// ---- Comment tokenizer ----

struct TokenBuffer {
    int16_t count;        // tokens returned, keyword included; 0 for a line that is no comment
    char* tokens[16];     // slot 0 the keyword, then the arguments; NULL after the last
    char text[256];       // the tokens, each followed by a NUL
    char restOfLine[256]; // the line from its first argument to the line end, NUL-terminated
};

extern TokenBuffer tokenBuffer; // the one buffer shared by the scanner and the printing

// Splits a comment line (length bytes, ending included, not NUL-terminated) into its keyword
// and arguments. Returns the keyword, or NULL when the line is no comment.
const char* TokenizeComment(TokenBuffer* buffer, const char* line, int16_t length);
const char* GetToken(const TokenBuffer* buffer, int16_t index); // NULL outside 0 to count - 1
const char* GetRestOfLine(const TokenBuffer* buffer);           // never NULL

// ---- Job scanner ----

// Opens a job on path, reads its files and returns the filled job, or NULL when the job could
// not be opened or a record could not be made. Warnings and the open failure go to standard
// output, the record failure to standard error.
Job* ScanJob(const char* path);
// The same, printing to the given streams in place of standard output and standard error.
Job* ScanJobTo(const char* path, FILE* out, FILE* err);
