// The steps of a rewrite from the rename on, all in the folder of the file rewritten.
#include "dotwell/rewrite_in_place.h"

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

std::string kept_note(const RewritePlan& s) {
    return "; the contents of " + s.file_path + " are kept in " + s.temp_path;
}

// The steps after the copy: the temporary file SAVED goes only once the new file is written and
// closed without error, the input is what -f opened, and the folder is on the disk.
int finish_rewrite(const RewritePlan& s, int saved, int write_error, int read_error) {
    if (write_error != 0) {
        warning("Unable to write " + s.file_path + ": " + platform::error_text(write_error) +
                kept_note(s));
        return 1;
    }
    if (read_error != 0) {
        warning("Unable to read " + s.temp_path + ": " + platform::error_text(read_error) +
                kept_note(s));
        return 1;
    }
    // A writer that held the input open may have gone on writing to it meanwhile: the copy is
    // good only if the file under the temporary name is still what -f opened, as late as can be.
    platform::FileStamp now_saved;
    if (platform::stamp_now(saved, now_saved) != 0 || !same_contents(s.stamp, now_saved)) {
        warning("The input " + s.file_path + " changed while it was rewritten" + kept_note(s));
        return 1;
    }
    // The new file's name must be on the disk before the temporary file's name leaves it.
    if (int error = platform::sync_folder(s.place, saved); error != 0) {
        warning("Unable to sync the folder of " + s.file_path +
                " to disk: " + platform::error_text(error) + kept_note(s));
        return 1;
    }
    return platform::remove_file(s.place, temp_name) == 0 ? 0 : 255;
}

} // namespace

int rewrite_in_place(const RewritePlan& s, const RunHooks& hooks) {
    const char* name = s.place.name.c_str();
    if (int error = platform::rename_no_replace(s.place, name, temp_name); error != 0) {
        warning("Unable to rename " + s.file_path + " to " + s.temp_path + ": " +
                platform::error_text(error) + ". Nothing was changed.");
        return 1;
    }
    if (hooks.after_rename != nullptr) hooks.after_rename();

    platform::OwnedFd saved;
    platform::FileStamp saved_stamp;
    if (platform::open_regular_file_in(s.place, temp_name, saved, saved_stamp) != 0) {
        warning("Unable to open file for reading");
        return 1;
    }
    platform::OwnedFd out;
    if (platform::create_for_writing(s.place, name, out) != 0) {
        warning("Unable to open file for writing");
        return 1;
    }
    if (int refused = platform::keep_owner_and_mode(out.fd, s.stamp); refused != 0) {
        platform::FileStamp given;
        platform::stamp_now(out.fd, given);
        warning("Unable to keep the owner of " + s.file_path + " (" + owner_text(s.stamp) +
                "): " + platform::error_text(refused) + "; the new file has " + owner_text(given));
    }

    // The output is the input and a CR a line, and a little more at its head; space for it is
    // reserved, where the file system can, with a CR for every 16 bytes, and what the copy did
    // not need is given back at the end.
    const auto input_length = static_cast<uint64_t>(s.stamp.length);
    platform::reserve_space(out.fd, input_length + input_length / 16);

    DosTextReader reader = reader_over_file(saved.fd);
    FileSink file{out.fd};
    BesideCopy beside;
    file.start_writeback = !start_beside_copy(beside, saved.fd, out.fd);
    DosTextWriter output = writer_to(file_sink(file));
    write_text(output, head_comment);
    if (s.set_screen) write_screen_block(output, s.password, s.screen_frequency);
    if (s.insert_timing) write_timing_prologue(output);
    copy_blocks(reader, output, s.strip_ctrl_d);
    if (hooks.after_copy != nullptr) hooks.after_copy();
    int write_error = flush_writer(output);
    stop_beside_copy(beside);
    if (write_error == 0) write_error = platform::set_length(out.fd, file.written);
    int close_error = platform::sync_and_close(out);
    return finish_rewrite(s, saved.fd, write_error != 0 ? write_error : close_error, reader.error);
}

} // namespace dotwell
