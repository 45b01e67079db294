// The main routine: the options act in command-line order, the checks before anything on disk
// changes, then the rewrite in place.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"
#include "dotwell/rewrite_in_place.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string>

namespace dotwell {

namespace {

constexpr const char* option_letters = "f:F:tTl:L:sS?Hh";

struct Settings {
    platform::OwnedFd input; // open from -f: the original, read by the rewrite
    RewritePlan plan;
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
            s.plan.stamp = stamp;
            s.plan.file_path = place.folder_path + place.name;
            s.plan.temp_path = place.folder_path + temp_name;
            s.plan.new_path = place.folder_path + new_file_name;
            s.plan.place = std::move(place);
            break;
        }
        case 'l':
        case 'L':
            s.plan.set_screen = true;
            s.plan.screen_frequency = convert_line_screen(optarg);
            if (!line_screen_in_range(s.plan.screen_frequency)) warning("line screen out of range");
            break;
        case 's':
        case 'S':
            s.plan.strip_ctrl_d = true;
            break;
        case 't':
        case 'T':
            s.plan.insert_timing = true;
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

} // namespace

int dotwell_main(int argc, char** argv, const RunHooks& hooks) {
    platform::prepare_process();
    if (argc < 2) {
        warning("No arguments provided. No action taken.");
        show_text(platform::error_output, usage_text);
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        show_text(platform::standard_output, long_help_text);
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
    settings.plan.password = *password;
    const int64_t length = settings.plan.stamp.length;
    // Free space that cannot be had counts as none.
    uint64_t free = 0;
    if (hooks.free_bytes != nullptr) {
        free = hooks.free_bytes();
    } else {
        platform::free_bytes_in(settings.plan.place, free);
    }
    if (free < static_cast<uint64_t>(length)) {
        print_no_room(length);
        return 1;
    }
    return rewrite_in_place(settings.plan, settings.input, hooks);
}

} // namespace dotwell
