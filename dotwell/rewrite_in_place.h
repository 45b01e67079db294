// The rewrite in place, from the rename to the deletion of the temporary file, as the main
// routine hands it over once the options are done and the input is checked and closed.
#pragma once

#include <cstdint>
#include <string>

#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

namespace dotwell {

// What the options and the checks decided, and where the file rewritten lives.
struct RewritePlan {
    platform::FileStamp stamp; // the input as -f opened it
    platform::FilePlace place;
    std::string file_path; // its path as warnings name it
    std::string temp_path; // the temporary file's, beside it
    int64_t password = 0;  // exitserver's, for the line-screen block
    bool set_screen = false;
    int16_t screen_frequency = 0;
    bool strip_ctrl_d = false;
    bool insert_timing = false;
};

// Until the rename nothing on disk changes; after it, the input's bytes stay under temp_name
// beside the file until the new file is written, synced and closed. Returns the exit status:
// 0, 1, or 255 when the temporary file could not be deleted.
int rewrite_in_place(const RewritePlan& plan, const RunHooks& hooks);

} // namespace dotwell
