// The check's command line.
#include "lumidex/check/check_mode.h"

#include <cstring>

namespace {

// Turns the arguments into CheckOptions in one pass from left to right, stopping at the first
// operand, at "--" or at the first error, which is returned as text in the options. A lone "-"
// counts as an operand, while "--" passes the option test, so both AsksForCheck and
// ParseCheckOptions look for it themselves.
bool IsOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// "--resident" or "--fonts", given alone or as "--NAME=VALUE"; null for another argument.
const char* ValuedOption(const std::string& arg) {
    for (const char* name : {"--resident", "--fonts"}) {
        const std::size_t length = std::strlen(name);
        // The '=' must follow the name directly: "--fonts=lib" matches, "--fontsize" does not.
        if (arg.compare(0, std::string::npos, name) == 0 ||
            (arg.size() > length && arg.compare(0, length, name) == 0 && arg[length] == '='))
            return name;
    }
    return nullptr;
}

} // namespace

bool AsksForCheck(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--" || !IsOption(arg)) return false;
        if (arg == "--check") return true;
    }
    return false;
}

CheckOptions ParseCheckOptions(const std::vector<std::string>& args) {
    CheckOptions options;
    std::size_t i = 0;
    for (; i < args.size() && IsOption(args[i]); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // The break skips the loop's own increment, so step past "--" here; what follows is an
            // operand even if it begins with '-'.
            ++i;
            break;
        }
        // Accepted with nothing to store, which keeps it from being reported as unknown.
        if (arg == "--check") {
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--recursive") {
            options.recursive = true;
        } else if (arg == "--help") {
            options.help = true;
        } else if (arg == "--csv" || arg.starts_with("--csv=")) {
            options.error = "--check writes text or --json, not " + arg;
            return options;
        } else if (const char* name = ValuedOption(arg); name != nullptr) {
            const bool joined = arg.size() > std::strlen(name);
            const std::string what = std::string(name) == "--fonts" ? "a folder" : "a font list";
            if (!joined && i + 1 >= args.size()) {
                options.error = std::string(name) + " needs " + what;
                return options;
            }
            // For "--fonts=lib" the name has 7 characters, so the value starts at 8; otherwise the
            // next argument is consumed, which the check above has shown to exist.
            std::string value = joined ? arg.substr(std::strlen(name) + 1) : args[++i];
            if (value.empty()) {
                options.error = std::string(name) + " needs " + what;
                return options;
            }
            // Folders add up in the order given, while a repeated --resident replaces the earlier
            // one.
            if (std::string(name) == "--fonts")
                options.fontFolders.push_back(std::move(value));
            else
                options.resident = std::move(value);
        } else {
            options.error = "unknown option " + arg;
            return options;
        }
    }
    options.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}
