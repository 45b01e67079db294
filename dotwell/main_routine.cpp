// The main routine: options act in command-line order, then the rewrite in place, in the folder
// of the file rewritten. Until the rename nothing on disk changes; after it, the input's bytes stay
// under "$DOTWELL.$$$" beside it until the new file is written, synced and closed.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

namespace dotwell {

namespace {

constexpr const char* option_letters = "f:F:tTl:L:sS?Hh";

struct Settings {
    platform::OwnedFd input;
    platform::FileStamp stamp; // the input as it was opened
    platform::FilePlace place; // where the file rewritten lives
    std::string file_path;     // its path as warnings name it
    std::string temp_path;     // the temporary file's, beside it
    bool set_screen = false;
    int16_t screen_frequency = 0;
    bool strip_ctrl_d = false;
    bool insert_timing = false;
};

void show_text(int fd, TextBlock block) {
    std::string text = text_block_string(block);
    platform::write_all(fd, text.data(), text.size());
}

// DOTWELL_PASSWORD: a decimal integer the device can take (32 bits); unset means 0.
std::optional<int64_t> exitserver_password() {
    const char* text = platform::environment("DOTWELL_PASSWORD");
    if (text == nullptr) return 0;
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == '\0') return std::nullopt;
    int64_t value = 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        value = value * 10 + (*p - '0');
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return value;
}

enum class Parsed { go_on, done };

// Acts on the options one at a time; returns done with the status when one of them ends the run.
Parsed parse_options(int argc, char** argv, Settings& s, int& status) {
    for (;;) {
        int16_t c = getopt(argc, argv, option_letters);
        switch (c) {
        case -1:
            return Parsed::go_on;
        case 'f':
        case 'F': {
            platform::OwnedFd input;
            platform::FileStamp stamp;
            platform::FilePlace place;
            if (platform::open_regular_file(optarg, input, stamp) != 0 ||
                platform::find_file_place(optarg, stamp, place) != 0) {
                warning("Unable to open Font File for reading");
                status = 1;
                return Parsed::done;
            }
            s.input = std::move(input);
            s.stamp = stamp;
            s.file_path = place.folder_path + place.name;
            s.temp_path = place.folder_path + temp_name;
            s.place = std::move(place);
            break;
        }
        case 'l':
        case 'L':
            s.set_screen = true;
            s.screen_frequency = convert_line_screen(optarg);
            if (!line_screen_in_range(s.screen_frequency)) warning("line screen out of range");
            break;
        case 's':
        case 'S':
            s.strip_ctrl_d = true;
            break;
        case 't':
        case 'T':
            s.insert_timing = true;
            break;
        case 'h':
        case 'H':
            show_text(platform::error_output, help_text);
            status = 0;
            return Parsed::done;
        default: // -? and the parser's own '?'
            show_text(platform::error_output, usage_text);
            status = 0;
            return Parsed::done;
        }
    }
}

void print_no_room(int64_t length) {
    std::string text = "\n**** Fatal error: There are fewer than " + std::to_string(length) +
                       " bytes available\n"
                       "                  on your hard disk. Temp copy of file cannot be made.\n\n";
    platform::write_all(platform::standard_output, text.data(), text.size());
}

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

std::string kept_note(const Settings& s) {
    return "; the contents of " + s.file_path + " are kept in " + s.temp_path;
}

// The steps after the copy: the temporary file SAVED goes only once the new file is written and
// closed without error, the input is what -f opened, and the folder is on the disk.
int finish_rewrite(const Settings& s, int saved, int write_error, int read_error) {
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

// Steps from the rename on, all in the folder of the file; the input has been checked and closed.
int rewrite_in_place(const Settings& s, int64_t password, const RunHooks& hooks) {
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

    DosTextReader reader = reader_over_file(saved.fd);
    FileSink file{out.fd};
    DosTextWriter output = writer_to(file_sink(file));
    write_text(output, head_comment);
    if (s.set_screen) write_screen_block(output, password, s.screen_frequency);
    if (s.insert_timing) write_timing_prologue(output);
    copy_chunks(reader, output, s.strip_ctrl_d);
    if (hooks.after_copy != nullptr) hooks.after_copy();
    int write_error = flush_writer(output);
    int close_error = platform::sync_and_close(out);
    return finish_rewrite(s, saved.fd, write_error != 0 ? write_error : close_error, reader.error);
}

} // namespace

int dotwell_main(int argc, char** argv, const RunHooks& hooks) {
    platform::prepare_process();
    if (argc < 2) {
        warning("No arguments provided. No action taken.");
        show_text(platform::error_output, usage_text);
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        show_text(platform::standard_output, usage_text);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::string text = std::string(version_line) + "\n";
        platform::write_all(platform::standard_output, text.data(), text.size());
        return 0;
    }

    Settings settings;
    int status = 0;
    if (parse_options(argc, argv, settings, status) == Parsed::done) return status;
    if (settings.input.fd < 0) {
        warning("No input file given.");
        return 1;
    }
    std::optional<int64_t> password = exitserver_password();
    if (!password) {
        warning("DOTWELL_PASSWORD is not a decimal integer");
        return 1;
    }
    const int64_t length = settings.stamp.length;
    // Free space that cannot be had counts as none.
    uint64_t free = 0;
    if (hooks.free_bytes != nullptr) {
        free = hooks.free_bytes();
    } else {
        platform::free_bytes_in(settings.place, free);
    }
    if (free < static_cast<uint64_t>(length)) {
        print_no_room(length);
        return 1;
    }
    settings.input = platform::OwnedFd();
    return rewrite_in_place(settings, *password, hooks);
}

} // namespace dotwell
