// An in-memory DOS directory tree behind the front end's file-system interface, so the walker
// can be driven with drive letters and backslashes exactly as on DOS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumidex/walk/file_system.h"

constexpr uint8_t DOS_READ_ONLY = 0x01;
constexpr uint8_t DOS_HIDDEN = 0x02;
constexpr uint8_t DOS_SYSTEM = 0x04;
constexpr uint8_t DOS_VOLUME = 0x08;
constexpr uint8_t DOS_DIRECTORY = 0x10;
constexpr uint8_t DOS_DEVICE = 0x40;

struct MemoryEntry {
    std::string path; // absolute and upper case, such as C:\PS\LETTER.PS
    uint8_t attributes;
};

struct MemoryDirectory {
    std::vector<MemoryEntry> entries;    // the search returns them in this order
    std::string current = "C:\\";        // current drive and its directory
    std::vector<std::string> searches;   // every pattern the search was asked for
    std::vector<std::string> unreadable; // folders whose files cannot be searched
};

// The interface over the directory; the directory must outlive it.
FileSystem MemoryFileSystem(MemoryDirectory* directory);

// What the program's in-process entry did on a tree: its status, what it printed, and every
// pattern its directory search was asked for.
struct TreeRun {
    int status;
    std::string out;
    std::string err;
    std::vector<std::string> searches;
};
TreeRun RunLumidexOnTree(MemoryDirectory tree, const std::vector<std::string>& args);
