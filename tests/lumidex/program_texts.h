// What lumidex prints the same in every run of a mode, as the tests expect it byte for byte: the
// banner that opens every run and the usage line with the help text.
#pragma once

#include <string>

inline const std::string banner = "\nAmbrel PostScript Directory Utility Version 1.00.4\n"
                                  "Ambrel Prepress Software - tools for the imagesetter room\n";

inline const std::string usage =
    "\n\tusage: lumidex <filename>|<dirname>\n"
    "\n"
    "An example output line looks like this: \n"
    "\n"
    "FLAGS   VER   SIZE   FILE NAME     TITLE/FONT NAME/PROC NAME \n"
    "----bf- 1.0   62094  UVBL____.PFB  Univers-Black \n"
    "\n"
    "The meaning of the file classification flags is: \n"
    "\n"
    "???????\t\tUnknown file type \n"
    "?------\t\tNon-Conforming PostScript File \n"
    "d------\t\tConforming PostScript Document \n"
    "-x-----\t\tPostScript ExitServer File \n"
    "-x---f-\t\tPostScript ExitServer - Font Definition File \n"
    "----bf-\t\tAdobe Font In IBM Binary Font Distribution Format \n"
    "-x----p\t\tPostScript ExitServer - ProcSet Definition File \n"
    "--q----\t\tADSC Query File \n"
    "---e---\t\tEPS File In ASCII Format \n"
    "---eb--\t\tEPS File In Binary Format \n"
    "\n"
    "NOTE: File \"size\" indicates the approximate size when printed.\n";
