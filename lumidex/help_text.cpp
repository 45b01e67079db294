// The banner's version and the help text that follows the usage line.
#include "lumidex/help_text.h"

const char* const lumidexVersion = "1.00.4";

namespace {

const char* const helpText = "\n"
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

} // namespace

void PrintUsage(FILE* out) {
    std::fputs("\n\tusage: lumidex <filename>|<dirname>\n", out);
    std::fprintf(out, "%s", helpText);
}
