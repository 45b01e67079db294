// The fields of a directory search's record, for the walker and the check that read it and the
// file systems of the front end that fill it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumidex/walk/file_system.h"

// The matches are one block of names, so a search over a large folder costs a few bytes a name
// and no allocation per name.
struct SearchRecord {
    std::string names;            // the matches, each followed by a NUL
    std::vector<uint32_t> starts; // where each match begins in names, in search order
    std::size_t next = 0;
    std::string found;
    std::string failure; // why the folder could not be read; empty when it could or is absent
    // Set by a walk that wants the folders of the folder searched too: a file system that can
    // gathers them there in the same read of the folder, as find_folders would (unsorted), and
    // sets subfoldersRead. Clearing or failing the record keeps the request.
    SearchRecord* subfolders = nullptr;
    bool subfoldersRead = false;
};

// Moves the record to the next match; false when there is none.
bool FindNext(SearchRecord* record);
