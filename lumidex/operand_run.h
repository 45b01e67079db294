// The operands of a mode and the one run over them that every mode shares: what each operand
// names (a file, standard input, a device, or a folder or pattern to search), the mode's step
// for it, and the diagnostics of an operand that names nothing to read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lumidex/walk/file_system.h"

// What an operand names. A name without wildcards that is a regular file is that one file
// (also a hidden one); a device or FIFO is never opened; anything else is searched as the
// default listing searches it.
// "-" is standard input, read as one file (a file named "-" is "./-").
enum class OperandKind { File, Search, Device, StandardInput };
OperandKind KindOfOperand(const std::string& operand, const FileSystem& fs);
bool NamesStandardInput(const std::string& operand);

// Whether the operand names an existing folder, with or without a closing separator: such an
// operand matches even when the folder holds no file.
bool NamesExistingFolder(const std::string& operand, const FileSystem& fs);

// The operands as the modes use them: none, or ".", is the current directory by its full path,
// as in the default listing. False, with the reason, when the current directory is needed and
// cannot be had.
bool WorkingOperands(const std::vector<std::string>& operands, const FileSystem& fs,
                     std::vector<std::string>* working, std::string* reason);

// What a mode does with each kind of operand; context is the mode's.
struct OperandSteps {
    void (*file)(const std::string& operand, void* context);
    // Null: "-" is a name to search, as any other.
    void (*standardInput)(const std::string& operand, void* context);
    // What the mode shows of a device before the run says it is none to read; may be null.
    void (*device)(const std::string& operand, void* context);
    // Walks the folder or pattern; how many files it found, read or not.
    int64_t (*search)(const std::string& operand, void* context);
    void* context;
};

// Hands each operand in turn to the step for what it names. A device, and a search that found
// no file where the operand is no existing folder, are said on err (its names masked for a
// terminal when errTerminal). False when one was: the mode's status tells it.
bool RunOperands(const std::vector<std::string>& operands, const FileSystem& fs, FILE* err,
                 bool errTerminal, const OperandSteps& steps);

// The diagnostics of the modes, on the error stream; mask: it is a terminal.
void SayNoMatch(FILE* err, const std::string& operand, bool mask);
void SayNotAFile(FILE* err, const std::string& operand, bool mask);
void SayUnreadFolder(FILE* err, const std::string& failure, bool mask);
