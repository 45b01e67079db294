// The lumidex front end: the file-system interface with its POSIX implementation, path
// splitting and the directory walker, the listing line and detail report, and the program entry.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "job/job.h"

// ---- File-system interface (the only way the front end reaches the operating system) ----

enum class PathStatus : int16_t { NotFound, RegularFile, Directory, Device };

// The state of one directory search: every match, in the order the platform gives them, and
// the name found last.
struct SearchRecord {
    std::string names;            // the matches, each followed by a NUL
    std::vector<uint32_t> starts; // where each match begins in names, in search order
    std::size_t next = 0;
    std::string found;
    std::string failure; // why the folder could not be read; empty when it could or is absent
};

struct FileSystem;
using StatusQueryFn = PathStatus (*)(const FileSystem* fs, const std::string& path);
// Finds the normal files (not hidden, system or directory) that match the pattern; true when
// the record holds a first name.
using FindFirstFn = bool (*)(const FileSystem* fs, const std::string& pattern,
                             SearchRecord* record);
using CurrentDirectoryFn = bool (*)(const FileSystem* fs, std::string* path, std::string* reason);

struct FileSystem {
    char separator; // what the walker appends to a directory: '\\' on DOS, '/' on POSIX
    StatusQueryFn status;
    FindFirstFn find_first;
    CurrentDirectoryFn current_directory;
    void* data; // the implementation's own state
};

// Moves the record to the next match; false when there is none.
bool FindNext(SearchRecord* record);
// Adds a match to a record being filled by a find_first implementation.
void AddSearchMatch(SearchRecord* record, std::string_view name);
// Puts the matches in byte order of their names.
void SortSearchMatches(SearchRecord* record);
// Sets found to the first match; the result of a find_first implementation.
bool StartSearch(SearchRecord* record);

// DOS wildcard matching of one name, ignoring ASCII letter case; "X.*" also matches "X".
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// The POSIX file system: stat for the status query, a sorted directory read for the search.
const FileSystem& PosixFileSystem();
// Whether the process's standard output is a terminal.
bool StandardOutputIsTerminal();

// ---- Path splitting and joining ----

constexpr int16_t PATH_WILDCARDS = 1;
constexpr int16_t PATH_EXTENSION = 2;
constexpr int16_t PATH_FILENAME = 4;
constexpr int16_t PATH_DIRECTORY = 8;
constexpr int16_t PATH_DRIVE = 16;

struct PathParts {
    std::string drive;     // letter and colon, or empty
    std::string directory; // through the last separator, or empty
    std::string name;
    std::string extension; // with its dot
    int16_t flags = 0;     // the PATH_ bits
};

PathParts SplitPath(std::string_view path);
// Drive, then directory followed by the separator unless it already ends in one.
std::string JoinPath(std::string_view drive, std::string_view directory, char separator);

// ---- Directory walker ----

struct SearchPlan {
    std::string pattern; // what the directory search is asked for
    std::string prefix;  // what each found name is appended to
};

SearchPlan PlanSearch(std::string_view path, const FileSystem& fs);

// Called once per found file with its full path; non-zero ends the walk with that result.
using WalkCallback = int16_t (*)(const std::string& path, void* context);

// Returns 0 when the search ran out of matches, otherwise the callback's first non-zero result.
// When the folder searched exists but cannot be read, failure (if given) receives the folder
// and the reason, as "FOLDER: REASON"; otherwise it is left empty.
int16_t WalkDirectory(std::string_view pattern, WalkCallback callback, void* context,
                      const FileSystem& fs, std::string* failure = nullptr);

// ---- Listing line and detail report ----

extern const std::array<const char*, 12> kindNames;
extern const std::array<const char*, 12> kindFlags;

// The first record of the job with the code, and of the entry's file when an entry is given.
CommentRecord* FindCommentRecord(const Job* job, KeywordCode code, const FileEntry* entry);

// Prints one listing line; -1, printing nothing, for a null entry, else 0. With mask, control
// bytes of the name and the description show as "?" (for a terminal).
int16_t PrintListingLineTo(FILE* out, const FileEntry* entry, const Job* job, bool mask = false);
// The same as a ListForEach callback: the element is a FileEntry, the argument its Job.
int16_t PrintListingLine(ListNode* entry, void* job);

// With mask, control bytes of the name and the values show as "?" (for a terminal).
void PrintFileReportTo(FILE* out, const Job* job, bool mask = false);
void PrintFileReport(const Job* job);

// ---- Program entry ----

extern const char* const lumidexVersion;
extern const char* const helpText;

void PrintUsage(FILE* out);

// One listing run: where it prints and how many files it has listed.
struct ListingSession {
    FILE* out;
    FILE* err;
    int32_t filesListed = 0;
    bool mask = false; // control bytes of names and titles show as "?" (for a terminal)
};

// The walker's callback: scans and lists one file; -1 ends the walk. context is a ListingSession.
int16_t ListOneFile(const std::string& path, void* context);
// Scans and reports one file; -1 when it could not be scanned.
int16_t ReportOneFile(const std::string& path, FILE* out, FILE* err, bool mask = false);

// The whole program on the arguments after its name; returns the exit status (always 0).
// terminal: out is a terminal, so control bytes of names and titles are shown as "?".
int RunLumidex(const std::vector<std::string>& args, const FileSystem& fs, FILE* out, FILE* err,
               bool terminal = false);
