// The program's own getopt: it never reorders the words, stops at the first word that is not an
// option, and writes its two messages straight to fd 2.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

#include <cstring>

namespace dotwell {

int optind = 1;
size_t optpos = 1;
char* optarg = nullptr;
int16_t optopt = 0;
int16_t opterr = 1;

void reset_getopt() {
    optind = 1;
    optpos = 1;
    optarg = nullptr;
    optopt = 0;
    opterr = 1;
}

namespace {

// Three unbuffered writes: the program's name as word 0 holds it, the message, the letter and
// a newline.
void report(char* const argv[], const char* message, char letter) {
    const char* name = argv[0] != nullptr ? argv[0] : "";
    platform::write_all(platform::error_output, name, std::strlen(name));
    platform::write_all(platform::error_output, message, std::strlen(message));
    const char tail[2] = {letter, '\n'};
    platform::write_all(platform::error_output, tail, sizeof tail);
}

} // namespace

int16_t getopt(int argc, char* const argv[], const char* list) {
    if (optpos == 1) {
        if (optind >= argc || argv[optind][0] != '-' || argv[optind][1] == '\0') return -1;
        if (std::strcmp(argv[optind], "--") == 0) {
            ++optind;
            return -1;
        }
    }
    const char* word = argv[optind];
    const char c = word[optpos];
    optopt = static_cast<int16_t>(static_cast<signed char>(c));
    const char* hit = c == ':' ? nullptr : std::strchr(list, c);
    if (hit == nullptr) {
        if (opterr != 0) report(argv, ": illegal option -- ", c);
        ++optpos;
        if (word[optpos] == '\0') {
            ++optind;
            optpos = 1;
        }
        return '?';
    }
    if (hit[1] == ':') {
        if (word[optpos + 1] != '\0') {
            optarg = const_cast<char*>(word + optpos + 1);
            ++optind;
        } else {
            ++optind;
            if (optind >= argc) {
                if (opterr != 0) report(argv, ": option requires an argument -- ", c);
                optpos = 1;
                return '?';
            }
            optarg = argv[optind];
            ++optind;
        }
        optpos = 1;
        return optopt;
    }
    ++optpos;
    if (word[optpos] == '\0') {
        optpos = 1;
        ++optind;
    }
    optarg = nullptr;
    return optopt;
}

} // namespace dotwell
