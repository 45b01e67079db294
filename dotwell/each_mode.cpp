// dotwell --each: several files in one run, each rewritten as -f would, one after the other, with
// the same options; a line for each file and a summary on the standard output.
#include "dotwell/rewrite_in_place.h"

#include <cstring>
#include <string>

namespace dotwell {

namespace {

// Exit status for a malformed command line; 1 is for a rejected value or a run that left some file
// unrewritten.
constexpr int usage_error = 2;

void say(const std::string& line) {
    const std::string text = line + "\n";
    platform::write_all(platform::standard_output, text.data(), text.size());
}

// Whether the open file already begins with the head comment's first two lines.
bool begins_with_head(int fd) {
    const std::string head = text_block_string(head_comment.first(2));
    // The head's two newlines each become CR LF in a rewritten file, so the prefix to compare is
    // two bytes longer than the head.
    std::string first(head.size() + 2, '\0');
    size_t count = 0;
    // A failed read counts as no head, so the file goes on to the rewrite; a file shorter than the
    // prefix can't match it either.
    if (platform::read_at(fd, first.data(), first.size(), 0, count) != 0) return false;
    first.resize(count);
    std::string expected;
    for (char c : head) {
        if (c == '\n') expected.push_back('\r');
        expected.push_back(c);
    }
    return first.starts_with(expected);
}

// The values index the counts in each_main, so their order must match the summary's wording there.
enum class Outcome { rewritten, refused, skipped };

Outcome rewrite_one(const char* name, const RewritePlan& options, bool again,
                    const RunHooks& hooks) {
    platform::OwnedFd input;
    // Each file gets a fresh plan with only the options copied in; the paths, place and stamp that
    // open_job fills in never carry over from the file before.
    RewritePlan plan;
    plan.password = options.password;
    plan.set_screen = options.set_screen;
    plan.screen_frequency = options.screen_frequency;
    plan.strip_ctrl_d = options.strip_ctrl_d;
    plan.insert_timing = options.insert_timing;
    if (int error = open_job(name, input, plan); error != 0) {
        warn_unable_to_open(name, error);
        say(std::string(name) + ": refused: " + last_warning() + " (" + open_failure_reason(error) +
            ")");
        return Outcome::refused;
    }
    // Tested before the free space, so an already rewritten file is skipped even when the disk is
    // full.
    if (!again && begins_with_head(input.fd)) {
        say(std::string(name) + ": skipped: already rewritten by dotwell");
        return Outcome::skipped;
    }
    if (!has_room(plan, hooks)) {
        say(std::string(name) + ": refused: fewer than " + std::to_string(plan.stamp.length) +
            " bytes available on its disk");
        return Outcome::refused;
    }
    const int status = rewrite_in_place(plan, input, hooks);
    if (status == 0) {
        say(std::string(name) + ": rewritten");
        return Outcome::rewritten;
    }
    say(std::string(name) + ": refused: " + last_warning());
    return Outcome::refused;
}

} // namespace

int each_main(int argc, char** argv, const RunHooks& hooks) {
    // The options of -f's runs but -f itself, after "--each"; "--again" among them.
    RewritePlan options;
    bool again = false;
    // argv[1] is "--each" itself, so the options start at the word after it.
    optind = 2;
    for (;;) {
        // Matched here because getopt's list holds single letters only; optind is then moved past
        // the word by hand.
        if (optind < argc && std::strcmp(argv[optind], "--again") == 0) {
            again = true;
            ++optind;
            continue;
        }
        const int16_t c = getopt(argc, argv, "tTl:L:sS");
        if (c == -1) break;
        if (c == 'l' || c == 'L') {
            // The check has to come before the conversion, which wraps modulo 65536: 65636 would
            // otherwise turn into 100 and pass for a valid screen.
            if (!line_screen_as_typed(optarg)) {
                warning("line screen out of range");
                return 1;
            }
            options.set_screen = true;
            options.screen_frequency = convert_line_screen(optarg);
        } else if (c == 's' || c == 'S') {
            options.strip_ctrl_d = true;
        } else if (c == 't' || c == 'T') {
            options.insert_timing = true;
        } else {
            warning("usage: dotwell --each [-l n] [-t] [-s] [--again] FILE...");
            return usage_error;
        }
    }
    if (optind >= argc) {
        warning("No input file given.");
        return usage_error;
    }
    // Read once, before the first file is opened, and only when a screen is set: an unusable
    // DOTWELL_PASSWORD changes no file and doesn't stop runs without -l.
    if (options.set_screen) {
        std::optional<std::string> password = exitserver_password();
        if (!password) {
            warning("DOTWELL_PASSWORD is not a decimal integer");
            return 1;
        }
        options.password = *password;
    }
    int counts[3] = {0, 0, 0};
    for (int i = optind; i < argc; ++i)
        ++counts[static_cast<int>(rewrite_one(argv[i], options, again, hooks))];
    const int files = argc - optind;
    say(std::to_string(files) + (files == 1 ? " file: " : " files: ") + std::to_string(counts[0]) +
        " rewritten, " + std::to_string(counts[1]) + " refused, " + std::to_string(counts[2]) +
        " skipped");
    // Skipped files count against success too: three files with two rewritten and one skipped give
    // 1.
    return counts[0] == files ? 0 : 1;
}

} // namespace dotwell
