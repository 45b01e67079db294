// The program's version and its usage and help text (internal to the program).
#pragma once

#include <cstdio>

extern const char* const lumidexVersion;

// The usage line, then the help text.
void PrintUsage(FILE* out);
