// The settings a job is read with: a small record that the scanner and OpenJob take, and the
// library's process-wide settings, which the front end sets and which serve as the defaults.
#pragma once

#include <cstdint>

struct JobSettings {
    int16_t checkDuplicates = 1;   // non-zero: a file already finished in the job is not read again
    int16_t countUnknownBytes = 0; // non-zero: files of unknown kind are read to their end
    int16_t nestingLimit = 15;     // most files a job may have open at once
    int16_t showWarnings = 0;      // non-zero: the scanner prints its warnings
    // Non-zero: the path "stdin" (any case) reads standard input; 0: every path names a file, as
    // the front end wants for names found on disk or given by the user.
    int16_t stdinByName = 1;
    // Non-zero: the resource comments of the newer conventions are recognised too (a further
    // keyword table); 0 recognises exactly the classic tables.
    int16_t resourceComments = 0;
    // Non-zero: each file gathers the names of the fonts it needs and supplies while it is read.
    int16_t gatherResourceNames = 0;
    // Non-zero: a file is read on past its first font or procedure-set section, to its trailer,
    // as the preflight check needs; 0 ends the reading there, as the listing always has.
    int16_t readPastSections = 0;
};

// Process-wide, each starting as in JobSettings; the front end sets them before a job is opened.
extern int16_t JobCheckDuplicates;
extern int16_t JobCountUnknownBytes;
extern int16_t JobNestingLimit;
extern int16_t JobShowWarnings;
extern int16_t JobStdinByName;

// The process-wide settings as they stand now.
JobSettings CurrentJobSettings();
