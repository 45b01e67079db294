// The file-system interface, the only way the front end reaches the operating system: a status
// query, a directory search, the current directory, a folder's subfolders and a file's length,
// with the implementation of the system it runs on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum class PathStatus : int16_t { NotFound, RegularFile, Directory, Device };

// The state of one directory search: its matches in the order given, and the name found last.
struct SearchRecord;

struct FileSystem;
using StatusQueryFn = PathStatus (*)(const FileSystem* fs, const std::string& path);
// Finds the normal files (not hidden, system or directory) that match the pattern; true when
// the record holds a first name. Where the record asks for the subfolders too, it may gather
// them in the same read (see SearchRecord::subfolders).
using FindFirstFn = bool (*)(const FileSystem* fs, const std::string& pattern,
                             SearchRecord* record);
using CurrentDirectoryFn = bool (*)(const FileSystem* fs, std::string* path, std::string* reason);
// Finds the folders inside a folder that are neither hidden nor symbolic links, in any order;
// true when the record holds a first name. A folder that cannot be read fails the record.
using FindFoldersFn = bool (*)(const FileSystem* fs, const std::string& folder,
                               SearchRecord* record);
// The length in bytes of the regular file at path, or -1 when it has none.
using FileLengthFn = int64_t (*)(const FileSystem* fs, const std::string& path);

struct FileSystem {
    char separator; // what the walker appends to a directory: '\\' on DOS, '/' on POSIX
    StatusQueryFn status;
    FindFirstFn find_first;
    CurrentDirectoryFn current_directory;
    void* data; // the implementation's own state
    // For the scripting modes; a file system without them has no subfolders and no lengths.
    FindFoldersFn find_folders = nullptr;
    FileLengthFn file_length = nullptr;
    // Whether a path is joined with the last separator it already has, either kind, and with
    // the separator above only where it has none: Windows, where both separate, so that a path
    // can be pasted back as it came.
    bool keeps_path_separator = false;
};

// For the find_first implementations, which fill a record with these.

// Empties the record: no matches, no failure.
void ClearSearch(SearchRecord* record);
// Adds a match.
void AddSearchMatch(SearchRecord* record, std::string_view name);
// Puts the matches in byte order of their names.
void SortSearchMatches(SearchRecord* record);
// Drops the matches and keeps why the folder searched could not be read.
void FailSearch(SearchRecord* record, std::string_view reason);
// Sets the found name to the first match; the result of a find_first implementation.
bool StartSearch(SearchRecord* record);

// The file system of the system the program runs on (posix_file_system.cpp on POSIX,
// windows_file_system.cpp on Windows), with the folder search sorted by name.
const FileSystem& SystemFileSystem();
// Whether the process's standard output is a terminal.
bool StandardOutputIsTerminal();
// From here on the stream's bytes go out as written, whatever kind of stream it is: the CSV's
// records end in CR LF themselves, and a Windows text stream would add a CR to each. Nothing to
// do on POSIX.
void WriteInBinary(FILE* stream);
// Whether its standard error is one.
bool StandardErrorIsTerminal();
