// Fuzz target: dotwell's getopt over an argument vector made from the bytes (words split at zero
// bytes, each in an allocation of its own size), with the program's option list or one made from
// the bytes, checked call by call against a model of the parser; and the -l conversion of every
// word against a model of its rule. A flag stretches the first option word past what a 16-bit
// position counts, its last letter kept last.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dotwell/dotwell.h"
#include "fuzz_input.h"

namespace {

struct ParserModel {
    int optind = 1;
    size_t optpos = 1;
    int16_t optopt = 0;
    char* optarg = nullptr;
};

int16_t model_getopt(ParserModel& m, int argc, char* const argv[], const char* list) {
    if (m.optpos == 1) {
        if (m.optind >= argc || argv[m.optind][0] != '-' || argv[m.optind][1] == '\0') return -1;
        if (std::strcmp(argv[m.optind], "--") == 0) {
            ++m.optind;
            return -1;
        }
    }
    const char* word = argv[m.optind];
    char c = word[m.optpos];
    m.optopt = static_cast<signed char>(c);
    const char* at = c == ':' ? nullptr : std::strchr(list, c);
    if (at == nullptr) {
        if (word[++m.optpos] == '\0') ++m.optind, m.optpos = 1;
        return '?';
    }
    if (at[1] == ':') {
        if (word[m.optpos + 1] != '\0') {
            m.optarg = argv[m.optind] + m.optpos + 1;
            ++m.optind;
        } else if (++m.optind >= argc) {
            m.optpos = 1;
            return '?';
        } else {
            m.optarg = argv[m.optind++];
        }
        m.optpos = 1;
        return static_cast<signed char>(c);
    }
    if (word[++m.optpos] == '\0') m.optpos = 1, ++m.optind;
    m.optarg = nullptr;
    return static_cast<signed char>(c);
}

int16_t model_line_screen(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = static_cast<uint16_t>(value * 10 + (*text - '0'));
    return static_cast<int16_t>(negative ? static_cast<uint16_t>(-value) : value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    // The words, each in its own allocation; word 0 is the program's name.
    std::vector<std::unique_ptr<char[]>> words;
    auto add_word = [&](const char* text, size_t length) {
        words.emplace_back(new char[length + 1]);
        std::memcpy(words.back().get(), text, length);
        words.back()[length] = '\0';
    };
    add_word("dotwell", 7);
    const char* p = reinterpret_cast<const char*>(data + 1);
    const char* end = reinterpret_cast<const char*>(data + size);
    while (p < end && words.size() < 200) {
        const char* zero = static_cast<const char*>(std::memchr(p, '\0', end - p));
        size_t length = zero ? static_cast<size_t>(zero - p) : static_cast<size_t>(end - p);
        add_word(p, length);
        p += length + 1;
    }
    std::string list = "f:F:tTl:L:sS?Hh";
    if ((flags & 2) && words.size() > 1) { // the first word becomes the option list
        list = words[1].get();
        words.erase(words.begin() + 1);
    }
    if (flags & 4) { // "-abc" becomes "-ababab...abc", longer than 32767 letters
        for (size_t i = 1; i < words.size(); ++i) {
            std::string word = words[i].get();
            if (word.size() < 3 || word[0] != '-') continue;
            std::string body = word.substr(1, word.size() - 2), stretched = "-";
            while (stretched.size() < 32768 + 200)
                stretched += body;
            stretched += word.back();
            words[i].reset(new char[stretched.size() + 1]);
            std::memcpy(words[i].get(), stretched.c_str(), stretched.size() + 1);
            break;
        }
    }
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.get());
    argv.push_back(nullptr);
    const auto argc = static_cast<int>(words.size());

    dotwell::reset_getopt();
    dotwell::opterr = flags & 1; // the messages go to the error output
    ParserModel model;
    size_t letters = 0;
    for (auto& word : words)
        letters += std::strlen(word.get()) + 1;
    for (size_t call = 0;; ++call) {
        FUZZ_CHECK(call <= letters + 2); // every call but the last moves on
        int16_t got = dotwell::getopt(argc, argv.data(), list.c_str());
        int16_t want = model_getopt(model, argc, argv.data(), list.c_str());
        FUZZ_CHECK(got == want);
        FUZZ_CHECK(dotwell::optind == model.optind && dotwell::optpos == model.optpos);
        FUZZ_CHECK(dotwell::optarg == model.optarg);
        if (got != -1) FUZZ_CHECK(dotwell::optopt == model.optopt);
        if (got == -1) break;
    }
    // One call more: at the end again, or after "--" on at the next word.
    FUZZ_CHECK(dotwell::getopt(argc, argv.data(), list.c_str()) ==
               model_getopt(model, argc, argv.data(), list.c_str()));
    FUZZ_CHECK(dotwell::optind == model.optind && dotwell::optpos == model.optpos);
    dotwell::opterr = 1;

    for (size_t i = 1; i < words.size(); ++i)
        FUZZ_CHECK(dotwell::convert_line_screen(words[i].get()) ==
                   model_line_screen(words[i].get()));
    return 0;
}
