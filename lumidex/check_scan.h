// The reading step of the check for one file: the job that the scanner makes of it with the
// check's settings, and the little the job library does not read, looked at only for the kinds
// that need it: the line-screen rewriter's additions at the head of a file (which make it look
// unknown), the section table of a binary EPS file, and the name an ASCII Type 1 font defines.
// All the reading of a file happens here; what the check concludes from it is computed apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/job_records.h"
#include "job/scanner.h"

struct DeclaredSection {
    const char* name; // "PostScript", "metafile preview", "TIFF preview"
    int64_t offset;
    int64_t length;
};

struct FileProbe {
    int headComments = 0;    // the rewriter's head comments stacked at the head of the file
    int screenBlocks = 0;    // its line-screen blocks there
    bool rewritten = false;  // the file begins with the rewriter's head comment
    bool binaryEps = false;  // the job below is of the binary EPS file's PostScript section
    int64_t fileLength = -1; // asked where a section table needs it
    std::vector<DeclaredSection> sections; // of a binary EPS file, as its header declares them
    bool asciiFont = false;                // a Type 1 font in ASCII, by its first line
    std::string fontName;                  // the font it defines; empty when none is found
};

struct CheckScan {
    Job* job = nullptr; // owned; NULL when the file could not be read
    FileProbe probe;
    FileKind kind = KindUnknown; // the file's own kind, as the listing shows it
    std::string error;           // why the file could not be read
    std::string reason;          // and the system's reason, where it gave one
};

// The job-library settings of the check: the listing's, with the resource comments and font
// names, read on past font and procedure-set sections to the trailer.
JobSettings CheckJobSettings();

CheckScan ScanForCheck(const std::string& path, const JobSettings& settings);
// The same from a scan already made with those settings, whose job it takes over.
CheckScan CheckScanOf(const std::string& path, HeldScan* held);
void ReleaseCheckScan(CheckScan* scan);

// Whether a file may provide fonts to the run (a packed font, a font in ASCII, an exit-server
// job), told from its header alone: the folder of a file named alone is looked through so.
bool MayProvideFonts(const std::string& path);
