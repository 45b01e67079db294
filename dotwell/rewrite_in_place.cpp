// The steps of a rewrite, all in the folder of the file rewritten: the guard, the new file
// beside the job, and the one rename that puts it in the job's place.
#include "dotwell/rewrite_in_place.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace dotwell {

namespace {

// "uid 0, gid 50, mode 2755"
std::string owner_text(const platform::FileStamp& stamp) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", stamp.mode & 07777u);
    return "uid " + std::to_string(stamp.owner) + ", gid " + std::to_string(stamp.group) +
           ", mode " + mode;
}

bool same_contents(const platform::FileStamp& a, const platform::FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.length == b.length &&
           a.modified_seconds == b.modified_seconds &&
           a.modified_nanoseconds == b.modified_nanoseconds;
}

void at_step(const RunHooks& hooks, RewriteStep step) {
    if (hooks.at_step != nullptr) hooks.at_step(step);
}

// The names this run made in the folder, removed again on every way out before the new file
// takes the job's place. A signal that comes meanwhile removes them as well.
struct MadeNames {
    const platform::FilePlace& place;
    bool guard = false;
    bool new_file = false;
    explicit MadeNames(const platform::FilePlace& p) : place(p) {}
    MadeNames(const MadeNames&) = delete;
    MadeNames& operator=(const MadeNames&) = delete;
    ~MadeNames() {
        platform::hold_interruptions();
        if (new_file) platform::remove_file(place, new_file_name);
        if (guard) platform::remove_file(place, temp_name);
        platform::stop_catching_interruptions();
        platform::release_interruptions();
    }
};

// The guard where the file system has no hard links: a copy of the original, made exclusively
// and synced before the new file is begun.
int copy_guard(const platform::FilePlace& place, int input, MadeNames& made) {
    platform::OwnedFd guard;
    platform::hold_interruptions();
    int error = platform::create_exclusive(place, temp_name, guard);
    if (error == 0) {
        made.guard = true;
        platform::remove_on_interruption(temp_name);
    }
    platform::release_interruptions();
    if (error != 0) return error;
    error = platform::copy_contents(input, guard.fd);
    const int sync_error = platform::sync_and_close(guard);
    return error != 0 ? error : sync_error;
}

void warn_of_leftover(const RewritePlan& s) {
    warning(s.temp_path +
            " was left by a run that did not finish and may hold the original of the file it "
            "rewrote: if that file is not whole, put it back with mv '" +
            s.temp_path + "' FILE, else remove " + s.temp_path + ", then run dotwell again");
}

int make_guard(const RewritePlan& s, int input, MadeNames& made) {
    platform::hold_interruptions();
    int error = platform::link_guard(s.place, s.place.name.c_str(), temp_name, s.stamp);
    if (error == 0) {
        made.guard = true;
        platform::remove_on_interruption(temp_name);
    }
    platform::release_interruptions();
    if (platform::link_refused(error)) error = copy_guard(s.place, input, made);
    if (error == platform::other_file) {
        warning("The input " + s.file_path +
                " changed while it was rewritten. Nothing was changed.");
    } else if (error != 0) {
        warning("Unable to make " + s.temp_path + ": " + platform::error_text(error) +
                ". Nothing was changed.");
        if (error == EEXIST) warn_of_leftover(s);
    }
    return error;
}

void warn_of_binary(const RewritePlan& s, const std::string& what) {
    warning(s.file_path + " " + what +
            ": the rewrite would change its binary data. Nothing was changed.");
}

// A file whose first bytes say it is binary is refused before anything is made.
bool refuse_binary_header(const RewritePlan& s, int input) {
    char first[4];
    size_t count = 0;
    if (platform::read_at(input, first, sizeof first, 0, count) != 0) return false;
    const std::string what = binary_header_of(std::string_view(first, count));
    if (!what.empty()) warn_of_binary(s, what);
    return !what.empty();
}

std::string unchanged_note(const RewritePlan& s) {
    return "; " + s.file_path + " is left as it was";
}

// Writes the new file's bytes to OUT and searches the input for binary sections (BINARY tells
// what it found); returns the first error of writing, 0 if none.
int write_new_file(const RewritePlan& s, int input, platform::OwnedFd& out, const RunHooks& hooks,
                   int& read_error, std::string& binary) {
    // The output is the input and a CR a line, and a little more at its head; space for it is
    // reserved, where the file system can, with a CR for every 16 bytes, and what the copy did
    // not need is given back at the end.
    const auto input_length = static_cast<uint64_t>(s.stamp.length);
    platform::reserve_space(out.fd, input_length + input_length / 16);

    DosTextReader reader = reader_over_file(input);
    FileSink file{out.fd};
    BesideCopy beside;
    // Started while the signals wait, the thread never takes one: the handler runs on this one.
    platform::hold_interruptions();
    file.start_writeback = !start_beside_copy(beside, input, out.fd);
    platform::release_interruptions();
    DosTextWriter output = writer_to(file_sink(file));
    write_text(output, head_comment);
    if (s.set_screen) write_screen_block(output, s.password, s.screen_frequency);
    if (s.insert_timing) write_timing_prologue(output);
    copy_blocks(reader, output, s.strip_ctrl_d);
    at_step(hooks, RewriteStep::copied);
    int error = flush_writer(output);
    stop_beside_copy(beside);
    // What the thread has not searched yet (all of it, where there was none).
    search_sections(beside.search, input, UINT64_MAX);
    binary = beside.search.what;
    if (error == 0) error = platform::set_length(out.fd, file.written);
    read_error = reader.error;
    return error;
}

} // namespace

int rewrite_in_place(const RewritePlan& s, platform::OwnedFd& original, const RunHooks& hooks) {
    const int input = original.fd;
    const char* name = s.place.name.c_str();
    if (refuse_binary_header(s, input)) return 1;
    platform::catch_interruptions(s.place, "***** Warning: Interrupted" + unchanged_note(s) + "\n");
    MadeNames made(s.place);
    if (make_guard(s, input, made) != 0) return 1;
    at_step(hooks, RewriteStep::guard_made);

    platform::OwnedFd out;
    platform::hold_interruptions();
    int error = platform::create_exclusive(s.place, new_file_name, out);
    if (error == 0) {
        made.new_file = true;
        platform::remove_on_interruption(new_file_name);
    }
    platform::release_interruptions();
    if (error != 0) {
        warning("Unable to open file for writing");
        warning("Unable to create " + s.new_path + ": " + platform::error_text(error) +
                ". Nothing was changed.");
        return 1;
    }
    at_step(hooks, RewriteStep::new_file_created);
    if (int refused = platform::keep_owner_and_mode(out.fd, s.stamp); refused != 0) {
        platform::FileStamp given;
        platform::stamp_now(out.fd, given);
        warning("Unable to keep the owner of " + s.file_path + " (" + owner_text(s.stamp) +
                "): " + platform::error_text(refused) + "; the new file has " + owner_text(given));
    }
    std::string not_kept;
    if (int list_error = platform::copy_extended_attributes(input, out.fd, not_kept);
        list_error != 0)
        not_kept = "the list of them (" + platform::error_text(list_error) + ")";

    int read_error = 0;
    std::string binary;
    int write_error = write_new_file(s, input, out, hooks, read_error, binary);
    if (write_error == 0) write_error = platform::sync_file(out.fd);
    if (write_error != 0) {
        warning("Unable to write " + s.file_path + ": " + platform::error_text(write_error) +
                unchanged_note(s));
        return 1;
    }
    if (read_error != 0) {
        warning("Unable to read " + s.file_path + ": " + platform::error_text(read_error) +
                unchanged_note(s));
        return 1;
    }
    if (!binary.empty()) {
        warn_of_binary(s, binary);
        return 1;
    }
    // A writer that held the input open may have gone on writing to it meanwhile: the copy is
    // good only if the original is still what -f opened, as late as can be.
    platform::FileStamp now;
    if (platform::stamp_now(input, now) != 0 || !same_contents(s.stamp, now)) {
        warning("The input " + s.file_path + " changed while it was rewritten" + unchanged_note(s));
        return 1;
    }
    at_step(hooks, RewriteStep::synced);

    // From the rename on the signals wait: the job is rewritten, and only the guard is left.
    // The name renamed must be this run's file, checked as late as can be: another user who may
    // write the folder may have put something else there.
    platform::hold_interruptions();
    if (platform::check_entry(s.place, new_file_name, out.fd) != 0) {
        made.new_file = false; // the name is no longer this run's file
        platform::release_interruptions();
        warning("Unable to replace " + s.file_path + ": " + s.new_path +
                " was replaced by another program" + unchanged_note(s));
        return 1;
    }
    // Closed before the rename, which Windows refuses for a file still open.
    if (int close_error = platform::sync_and_close(out); close_error != 0) {
        platform::release_interruptions();
        warning("Unable to write " + s.file_path + ": " + platform::error_text(close_error) +
                unchanged_note(s));
        return 1;
    }
    platform::let_go_before_replace(original);
    if (error = platform::replace_name(s.place, new_file_name, name); error != 0) {
        platform::release_interruptions();
        warning("Unable to replace " + s.file_path + " with " + s.new_path + ": " +
                platform::error_text(error) + unchanged_note(s));
        return 1;
    }
    // The job is rewritten: what is left (the folder's sync, the guard) a signal need not undo,
    // so from here on the signals act as they would on any program.
    made.new_file = false;
    made.guard = false;
    platform::stop_catching_interruptions();
    at_step(hooks, RewriteStep::replaced);
    // The new name must be on the disk before the guard's name leaves it.
    if (error = platform::sync_folder(s.place, original.fd); error != 0) {
        platform::release_interruptions();
        warning("Unable to sync the folder of " + s.file_path +
                " to disk: " + platform::error_text(error) + "; the original of " + s.file_path +
                " is kept in " + s.temp_path);
        return 1;
    }
    const int status = platform::remove_file(s.place, temp_name) == 0 ? 0 : 255;
    platform::release_interruptions();
    if (!not_kept.empty())
        warning("Unable to keep the extended attributes of " + s.file_path + ": " + not_kept);
    if (s.stamp.links > 1) {
        const uint64_t others = s.stamp.links - 1;
        warning(s.file_path + " has " + std::to_string(others) +
                (others == 1 ? " other name; it keeps the old contents"
                             : " other names; they keep the old contents"));
    }
    return status;
}

} // namespace dotwell
