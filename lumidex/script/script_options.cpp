// Parsing the scripting modes' command line.
#include "lumidex/script/script_options.h"

// Walks the leading options once, noting each in a ScriptOptions, and takes what is left as
// operands. An unknown option returns at once with error set and no operands, so the caller has to
// look at error before the other fields.
ScriptOptions ParseScriptOptions(const std::vector<std::string>& args) {
    ScriptOptions options;
    bool json = false;
    bool csv = false;
    std::size_t i = 0;
    // A lone "-" is too short to be an option, so it ends the loop and becomes an operand.
    for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--json") {
            json = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--csv=excel") {
            csv = true;
            options.spreadsheet = true;
        } else if (arg == "--recursive") {
            options.recursive = true;
        } else if (arg == "--help") {
            options.help = true;
        } else {
            options.error = "unknown option " + arg;
            return options;
        }
    }
    // Tested after the loop, so the order of the two does not matter; --csv=excel counts as --csv
    // here.
    if (json && csv) {
        options.error = "--json and --csv exclude each other";
        return options;
    }
    options.format = json ? ScriptFormat::Json : csv ? ScriptFormat::Csv : ScriptFormat::Listing;
    options.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}
