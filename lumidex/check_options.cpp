// The check's command line.
#include "lumidex/check_mode.h"

namespace {

// Recognises a command line that asks for the check and turns its options into CheckOptions. Both
// parsers share this test, under which a lone "-" is an operand. Parsing ends at the first operand
// or just past "--"; a usage error returns at once, with the operands still empty.
bool IsOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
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
            ++i;
            break;
        }
        // Accepted with nothing to store; without this branch it would fall through to the
        // unknown-option error.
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
        } else if (arg == "--resident" || arg.starts_with("--resident=")) {
            // "--resident" is 10 characters, so anything longer holds '=' and its value starts at
            // 11. "--resident=" gives an empty value, refused below.
            const bool joined = arg.size() > 10;
            if (!joined && i + 1 >= args.size()) {
                options.error = "--resident needs a font list";
                return options;
            }
            options.resident = joined ? arg.substr(11) : args[++i];
            if (options.resident.empty()) {
                options.error = "--resident needs a font list";
                return options;
            }
        } else {
            options.error = "unknown option " + arg;
            return options;
        }
    }
    options.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}
