// How a run of lumidex is made besides its arguments: where it prints, which of its streams is
// a terminal, and how many threads scan its files. Every mode takes it whole.
#pragma once

#include <cstdio>

struct RunOptions {
    FILE* out;
    FILE* err;
    bool terminal = false;    // out is a terminal: control bytes of names and titles show as "?"
    bool errTerminal = false; // err is one: so do those of the names its messages hold
    int scanWorkers = 1;      // how many threads may scan files (1: the calling thread alone)
};
