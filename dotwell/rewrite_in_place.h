// The rewrite in place, from the guard to its removal, as the main routine hands it over once the
// options are done and the input is checked.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

namespace dotwell {

// What the options and the checks decided, and where the file rewritten lives.
struct RewritePlan {
    platform::FileStamp stamp; // the input as -f opened it
    platform::FilePlace place;
    std::string file_path; // its path as warnings name it
    std::string temp_path; // the guard's, beside it
    std::string new_path;  // the new file's while it is written, beside it
    std::string password;  // exitserver's, as the line-screen block writes it
    bool set_screen = false;
    int16_t screen_frequency = 0;
    bool strip_ctrl_d = false;
    bool insert_timing = false;
};

// What makes a file one the rewrite would damage, as "is a packed font (...)": from its first
// bytes, or "" when they are text.
std::string binary_header_of(std::string_view first_bytes);
// The offset of the first declared binary section whose comment ("%%BeginBinary:", or
// "%%BeginData:" with "Binary" on its line) begins a line before LIMIT, with WHAT naming it; the
// size of BYTES when there is none. LINE_START: the byte before BYTES ended a line, or there is
// none.
size_t find_binary_section(std::string_view bytes, size_t limit, bool line_start,
                           std::string& what);

// The search of a file for a binary section, a part at a time: OFFSET is how far it has come,
// LINE_START whether a line begins there; WHAT is "holds a binary section (... at byte N)" once
// one is found.
struct SectionSearch {
    uint64_t offset = 0;
    bool line_start = true;
    std::string what;
};
// Goes on up to END (or the file's end, if that comes first; END may lie past it).
void search_sections(SectionSearch& search, int fd, uint64_t end);

// The warning of a file that cannot be opened, and on the next line "dotwell: NAME: REASON".
void warn_unable_to_open(const char* name, int error);
std::string open_failure_reason(int error);
// Opens NAME as -f does and fills in where it lives; 0 or the errno of the failure.
int open_job(const char* name, platform::OwnedFd& input, RewritePlan& plan);
// Whether the file's folder has room for a rewrite of it.
bool has_room(const RewritePlan& plan, const RunHooks& hooks);
// DOTWELL_PASSWORD as the line-screen block writes it, or nothing when it is no password.
std::optional<std::string> exitserver_password();

// dotwell --each [-l n] [-t] [-s] [--again] FILE...: each file rewritten as -f would, one line
// a file and a summary on the standard output; the exit status.
int each_main(int argc, char** argv, const RunHooks& hooks);

// Work beside the copy, on a thread of its own while the copy runs: the output's writeback is
// started as the file grows, and the input is searched for binary sections right behind the copy,
// its pages then leaving the page cache. Where no thread can be started, start_beside_copy
// returns false and the copy does without; the search is then left to the caller.
struct BesideCopy;
bool start_beside_copy(BesideCopy& beside, int input, int output);
// Stops the thread and waits for it; nothing of it runs after this returns. Also when the record
// goes, so that no path leaves the thread running.
void stop_beside_copy(BesideCopy& beside);
struct BesideCopy {
    std::thread thread;
    std::atomic<bool> stop{false};
    SectionSearch search; // the thread's until it is stopped
    BesideCopy() = default;
    BesideCopy(const BesideCopy&) = delete;
    BesideCopy& operator=(const BesideCopy&) = delete;
    ~BesideCopy() { stop_beside_copy(*this); }
};

// The job's name holds the original until the new file, written beside it under new_file_name,
// is complete and synced, and the new file from then on; temp_name is a second name of the
// original meanwhile. INPUT is the original, open from -f. Returns the exit status: 0, 1, or 255
// when the guard could not be removed.
int rewrite_in_place(const RewritePlan& plan, platform::OwnedFd& input, const RunHooks& hooks);

} // namespace dotwell
