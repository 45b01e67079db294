// The program's version, banner, usage and help text (the program's and its modes').
#pragma once

#include <cstdio>
#include <string>

extern const char* const lumidexVersion;

// The banner that opens every run but the version's and the records'.
void PrintBanner(FILE* out);
// The usage line, then the help text.
void PrintUsage(FILE* out);
std::string UsageText();
// What --help adds after them: the scripting modes, with output of each.
void PrintScriptHelp(FILE* out);
// The banner, the usage line, the help text and the scripting modes, as --help prints them.
void PrintFullHelp(FILE* out);
// The usage lines of the scripting modes, after a usage error.
void PrintScriptUsage(FILE* out);

// A usage error (its message and the usage lines on err, status 2) or --help (the full help on
// out, status 0) ends a run of a mode before it starts: true then.
bool EndsAtUsageOrHelp(const std::string& error, bool help, FILE* out, FILE* err, int* status);
