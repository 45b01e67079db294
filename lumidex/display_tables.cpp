// How each file kind is shown: its name in the detail report and its flags in the listing.
#include "lumidex/kind_display.h"

const std::array<const char*, 12> kindNames = {
    "Unknown",
    "PostScript, Non-Conforming",
    "PostScript, Conforming",
    "EPSF - ASCII Format",
    "Query",
    "ExitServer",
    "EPSF - Binary Format",
    "Font - Packed IBM Format",
    "ExitServer - Font",
    "ExitServer - ProcSet",
    "l------",
    "Linotype Job Ibformation File",
};

const std::array<const char*, 12> kindFlags = {
    "???????", "?------", "d------", "---e---", "--q----", "-x-----",
    "---eb--", "----bf-", "-x---f-", "-x----p", "l------", "l-j----",
};
