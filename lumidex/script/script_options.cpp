// Parsing the scripting modes' command line, and what each operand names.
#include "lumidex/script/script_options.h"

#include "lumidex/walk/paths.h"

ScriptOptions ParseScriptOptions(const std::vector<std::string>& args) {
    ScriptOptions options;
    bool json = false;
    bool csv = false;
    std::size_t i = 0;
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
    if (json && csv) {
        options.error = "--json and --csv exclude each other";
        return options;
    }
    options.format = json ? ScriptFormat::Json : csv ? ScriptFormat::Csv : ScriptFormat::Listing;
    options.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}

bool NamesStandardInput(const std::string& operand) {
    return operand == "-";
}

OperandKind KindOfOperand(const std::string& operand, const FileSystem& fs) {
    if (NamesStandardInput(operand)) return OperandKind::StandardInput;
    if (SplitPath(operand).flags & PATH_WILDCARDS) return OperandKind::Search;
    switch (fs.status(&fs, operand)) {
    case PathStatus::RegularFile:
        return OperandKind::File;
    case PathStatus::Device:
        return OperandKind::Device;
    default:
        return OperandKind::Search;
    }
}

bool NamesExistingFolder(const std::string& operand, const FileSystem& fs) {
    std::string folder = operand;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    if (folder == "/" || folder == "\\") folder += "."; // the root, which the status query misses
    return fs.status(&fs, folder) == PathStatus::Directory;
}

bool WorkingOperands(const std::vector<std::string>& operands, const FileSystem& fs,
                     std::vector<std::string>* working, std::string* reason) {
    working->clear();
    std::string current;
    for (std::size_t i = 0; i < operands.size() || (i == 0 && operands.empty()); ++i) {
        if (!operands.empty() && operands[i] != ".") {
            working->push_back(operands[i]);
            continue;
        }
        if (current.empty() && !fs.current_directory(&fs, &current, reason)) return false;
        working->push_back(current);
    }
    return true;
}
