// What an entry of a folder read on POSIX is, from the type the read gave for it: the rule of the
// folder search of posix_file_system.cpp, declared apart so that its test can give any type.
#pragma once

struct EntryKind {
    bool regularFile; // after following links
    bool realFolder;  // by its own name, never through a link, so no link loop traps a descent
};

// name in the folder open at folder; type a d_type (DT_UNKNOWN where the file system gives none).
// fileWanted: whether the search would take it as a file (its name matches), the only case where
// a link is followed.
EntryKind KindOfEntry(int folder, const char* name, unsigned char type, bool fileWanted);
