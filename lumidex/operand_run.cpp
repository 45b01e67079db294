// The one run over a mode's operands, and what each operand names.
#include "lumidex/operand_run.h"

#include "lumidex/listing/terminal_text.h"
#include "lumidex/walk/paths.h"

// Only the bare dash counts; a file of that name can still be reached as "./-".
bool NamesStandardInput(const std::string& operand) {
    return operand == "-";
}

// The order matters: the dash and wildcard patterns are settled before the file system is asked
// for a status. Folders and names that don't exist both come out as Search, and RunOperands tells
// them apart afterwards.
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
    // Trailing separators go, but one character is kept so that a root doesn't become empty:
    // "docs//" is asked as "docs", and "//" as "/.".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    if (folder == "/" || folder == "\\") folder += "."; // the root, which the status query misses
    return fs.status(&fs, folder) == PathStatus::Directory;
}

bool WorkingOperands(const std::vector<std::string>& operands, const FileSystem& fs,
                     std::vector<std::string>* working, std::string* reason) {
    working->clear();
    std::string current;
    // The second condition gives an empty operand list one pass, which adds the current directory
    // as if "." had been given.
    for (std::size_t i = 0; i < operands.size() || (i == 0 && operands.empty()); ++i) {
        if (!operands.empty() && operands[i] != ".") {
            working->push_back(operands[i]);
            continue;
        }
        // The directory is asked for at the first "." and reused for later ones. On failure
        // working may already hold the operands before it.
        if (current.empty() && !fs.current_directory(&fs, &current, reason)) return false;
        working->push_back(current);
    }
    return true;
}

// An operand that names nothing is reported and turns the result false, but the remaining ones
// still run. The file and search steps must be set; standardInput and device may be null.
bool RunOperands(const std::vector<std::string>& operands, const FileSystem& fs, FILE* err,
                 bool errTerminal, const OperandSteps& steps) {
    bool named = true;
    for (const std::string& operand : operands) {
        OperandKind kind = KindOfOperand(operand, fs);
        // A mode without a standard input step treats "-" as an ordinary name to search for.
        if (kind == OperandKind::StandardInput && steps.standardInput == nullptr)
            kind = OperandKind::Search;
        switch (kind) {
        case OperandKind::File:
            steps.file(operand, steps.context);
            break;
        case OperandKind::StandardInput:
            steps.standardInput(operand, steps.context);
            break;
        case OperandKind::Device:
            // The device step is an addition to the error line, not a replacement: the operand
            // counts as unnamed either way.
            if (steps.device != nullptr) steps.device(operand, steps.context);
            SayNotAFile(err, operand, errTerminal);
            named = false;
            break;
        case OperandKind::Search:
            // An existing folder matches even when it holds no file.
            if (steps.search(operand, steps.context) == 0 && !NamesExistingFolder(operand, fs)) {
                SayNoMatch(err, operand, errTerminal);
                named = false;
            }
            break;
        }
    }
    return named;
}

void SayNoMatch(FILE* err, const std::string& operand, bool mask) {
    std::string shown;
    std::fprintf(err, "lumidex: %s: no such file or folder\n",
                 Displayed(operand.c_str(), mask, shown));
}

void SayNotAFile(FILE* err, const std::string& operand, bool mask) {
    std::string shown;
    std::fprintf(err, "lumidex: %s: not a regular file or folder\n",
                 Displayed(operand.c_str(), mask, shown));
}

// The failure text is printed as given, so it has to contain both the folder and the reason, as
// WalkDirectory composes them.
void SayUnreadFolder(FILE* err, const std::string& failure, bool mask) {
    std::string shown;
    std::fprintf(err, "lumidex: Cannot read the directory %s\n",
                 Displayed(failure.c_str(), mask, shown));
}
