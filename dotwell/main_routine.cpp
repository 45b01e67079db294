// The main routine: the options act in command-line order, the checks before anything on disk
// changes, then the rewrite in place.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"
#include "dotwell/rewrite_in_place.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

namespace {

constexpr const char* option_letters = "f:F:tTl:L:sS?Hh";
constexpr int usage_error = 2;

struct Settings {
    platform::OwnedFd input; // open from -f: the original, read by the rewrite
    RewritePlan plan;
};

void show_text(int fd, TextBlock block) {
    std::string text = text_block_string(block);
    platform::write_all(fd, text.data(), text.size());
}

// A PostScript string as a device's password may be: "(" ... ")", its parentheses balanced or
// escaped, printable characters only.
bool is_string_password(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c == '\\') {
            if (++i == text.size() - 1) return false; // the closing parenthesis escaped
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0 && i != text.size() - 1) {
            return false;
        }
    }
    return depth == 0;
}

} // namespace

// DOTWELL_PASSWORD as the line-screen block writes it: a decimal integer the device can take
// (32 bits), or a PostScript string; unset means 0.
std::optional<std::string> exitserver_password() {
    const char* text = platform::environment("DOTWELL_PASSWORD");
    if (text == nullptr) return "0";
    if (is_string_password(text)) return text;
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
    return std::to_string(value);
}

std::string open_failure_reason(int error) {
    return error == EINVAL ? "not a regular file" : platform::error_text(error);
}

void warn_unable_to_open(const char* name, int error) {
    warning("Unable to open Font File for reading");
    const std::string line =
        "dotwell: " + std::string(name) + ": " + open_failure_reason(error) + "\n";
    platform::write_all(platform::error_output, line.data(), line.size());
}

int open_job(const char* name, platform::OwnedFd& input, RewritePlan& plan) {
    platform::OwnedFd opened;
    platform::FileStamp stamp;
    platform::FilePlace place;
    if (int error = platform::open_regular_file(name, opened, stamp); error != 0) return error;
    if (int error = platform::find_file_place(name, stamp, place); error != 0) return error;
    input = std::move(opened);
    plan.stamp = stamp;
    plan.file_path = place.folder_path + place.name;
    plan.temp_path = place.folder_path + temp_name;
    plan.new_path = place.folder_path + new_file_name;
    plan.place = std::move(place);
    return 0;
}

bool has_room(const RewritePlan& plan, const RunHooks& hooks) {
    // Free space that cannot be had counts as none.
    uint64_t free = 0;
    if (hooks.free_bytes != nullptr) {
        free = hooks.free_bytes();
    } else {
        platform::free_bytes_in(plan.place, free);
    }
    return free >= static_cast<uint64_t>(plan.stamp.length);
}

namespace {

enum class Parsed { go_on, done };

// Acts on the options one at a time; returns done with the status when one of them ends the run.
Parsed parse_options(int argc, char** argv, Settings& s, int& status) {
    for (;;) {
        int16_t c = getopt(argc, argv, option_letters);
        switch (c) {
        case -1:
            return Parsed::go_on;
        case 'f':
        case 'F':
            if (int error = open_job(optarg, s.input, s.plan); error != 0) {
                warn_unable_to_open(optarg, error);
                status = 1;
                return Parsed::done;
            }
            break;
        case 'l':
        case 'L':
            // A screen the device would refuse, or keep wrong for every later job, is never
            // written: only a whole number from 1 to 400, as typed.
            if (!line_screen_as_typed(optarg)) {
                warning("line screen out of range");
                status = 1;
                return Parsed::done;
            }
            s.plan.set_screen = true;
            s.plan.screen_frequency = convert_line_screen(optarg);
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
        default: // -? asked for, or the parser's own '?' for a usage error
            show_text(platform::error_output, usage_text);
            status = optopt == '?' ? 0 : usage_error;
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
    // --help and --version wherever they stand, the first of them, before anything acts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            show_text(platform::standard_output, long_help_text);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::string text = std::string(version_line) + "\n";
            platform::write_all(platform::standard_output, text.data(), text.size());
            return 0;
        }
    }
    if (std::strcmp(argv[1], "--each") == 0) return each_main(argc, argv, hooks);

    Settings settings;
    int status = 0;
    if (parse_options(argc, argv, settings, status) == Parsed::done) return status;
    if (optind < argc) {
        std::string words;
        for (int i = optind; i < argc; ++i)
            words += (i > optind ? " " : "") + std::string(argv[i]);
        warning("Unused words: " + words +
                "; dotwell rewrites one file a run (dotwell --each FILE... rewrites several). "
                "Nothing was changed.");
        return usage_error;
    }
    if (settings.input.fd < 0) {
        warning("No input file given.");
        return 1;
    }
    if (settings.plan.set_screen) { // the password goes only into the line-screen block
        std::optional<std::string> password = exitserver_password();
        if (!password) {
            warning("DOTWELL_PASSWORD is not a decimal integer");
            return 1;
        }
        settings.plan.password = *password;
    }
    if (!has_room(settings.plan, hooks)) {
        print_no_room(settings.plan.stamp.length);
        return 1;
    }
    return rewrite_in_place(settings.plan, settings.input, hooks);
}

} // namespace dotwell
