// The banner's version and the help text that follows the usage line.
#include "lumidex/help_text.h"

// Holds the texts that greet, guide or correct a user, and writes them to the stream the caller
// chooses. Small printers each write one piece, and PrintFullHelp strings them together: banner,
// usage and flags, then the scripting modes. The pieces carry their own blank lines, so their
// order and their leading newlines belong together. EndsAtUsageOrHelp is the gate of a mode: it
// picks the text, the stream and the exit status, and tells the caller whether to go on.
const char* const lumidexVersion = "1.00.4";

namespace {

// Opens with a newline, so a blank line parts it from the usage line that UsageText puts before
// it, and ends with one, so what follows starts on a fresh line. Adjacent literals are joined into
// one text, so a row that loses its \n would run into the next.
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

std::string UsageText() {
    // Making the first literal a std::string is what lets + join the two: plain char pointers
    // cannot be added.
    return std::string("\n\tusage: lumidex <filename>|<dirname>\n") + helpText;
}

void PrintUsage(FILE* out) {
    const std::string text = UsageText();
    // Writes by length what UsageText built, so the printed text and the string other callers get
    // cannot drift apart.
    std::fwrite(text.data(), 1, text.size(), out);
}

// Begins with a newline but ends without a blank line; PrintUsage starts with its own newline, so
// the two in a row show one blank line between them.
void PrintBanner(FILE* out) {
    std::fputs("\nAmbrel PostScript Directory Utility Version ", out);
    // The number is also written out in the --recursive example of scriptHelp, so a new version
    // has to be changed in both places.
    std::fprintf(out, "%s\n", lumidexVersion);
    std::fputs("Ambrel Prepress Software - tools for the imagesetter room\n", out);
}

namespace {

// Seven blanks line the later forms up under the first, after "usage: ", so a changed prefix needs
// them changed too. Where a form is split over two literals, the first ends in a blank and not in
// \n, so --check and --sheet each print as one line.
const char* const scriptUsage =
    "usage: lumidex --json [--recursive] [OPERAND...]\n"
    "       lumidex --csv[=excel] [--recursive] [OPERAND...]\n"
    "       lumidex --recursive [DIRECTORY | PATTERN]\n"
    "       lumidex --check [--resident DEVICE] [--fonts DIR]... [--recursive] [--json] "
    "[OPERAND...]\n"
    "       lumidex --sheet SHEET.html [--resident DEVICE] [--fonts DIR]... [--recursive] "
    "[OPERAND...]\n";

// The examples are the real output of these commands, run beside the samples folder.
const char* const scriptHelp =
    "\n"
    "Modes for scripts (the first argument chooses one):\n"
    "\n"
    "  --json       one JSON object per file, one line each (JSON Lines)\n"
    "  --csv        CSV with a header row: the same fields, lists joined by a blank\n"
    "  --csv=excel  the same for a spreadsheet: a UTF-8 byte order mark first, and a\n"
    "               field that begins with = + - @ tab or CR quoted after an apostrophe,\n"
    "               so that it shows as text and never runs as a formula\n"
    "  --recursive  also every folder below, depth first, in byte order of the names;\n"
    "               alone, the listing of each folder with a total at the end\n"
    "  --check      will each document print as sent? missing fonts, files cut short,\n"
    "               EPS bounding boxes, page counts, stacked dotwell rewrites and\n"
    "               exit-server sections in EPS files; one line per finding or \"ok\",\n"
    "               a note for each font a file supplies, \"skipped\" and why for\n"
    "               every other file, then a summary (with --json, one object per\n"
    "               file; the check has no CSV). A job is a folder: a font file\n"
    "               supplies its folder and those below it, and the folder above\n"
    "               its Fonts folder;\n"
    "               --resident DEVICE the fonts the device holds: base35 (the\n"
    "               default: the 35 fonts of a Level 2 device), none, a font list\n"
    "               or a PPD file;\n"
    "               --fonts DIR a shared font library for every job (repeatable);\n"
    "               status 0 without errors, 1 with, 2 for a usage or read error\n"
    "  --sheet SHEET.html  the check as a job sheet to look at: one HTML file that\n"
    "               holds everything (no network, nothing beside it), a header with\n"
    "               the folder, the date, the device and the summary, then a card\n"
    "               per file in listing order with a thumbnail of its first page\n"
    "               (drawn by Ghostscript where it is on PATH, several at once;\n"
    "               LUMIDEX_RENDER_SECONDS the time limit of one, 30), its name,\n"
    "               flags, kind, title,\n"
    "               creator, pages, bounding box, fonts needed, supplied and\n"
    "               missing, and its findings by severity; fonts and other files as\n"
    "               small cards. It takes the check's options, writes the sheet\n"
    "               whole over SHEET.html, and ends with the check's status\n"
    "\n"
    "Each OPERAND is a file, a folder or a pattern; none means the current directory.\n"
    "Fields: path name kind type flags version printed_size length title for creator\n"
    "creation_date pages bounding_box font_name procset job_number error reason\n"
    "needed_fonts supplied_fonts language_level hires_bounding_box requested_fonts\n"
    "fonts_incomplete preview document_kind document_type rewritten wrapper; an absent\n"
    "value is null. An OPERAND \"-\" is standard input.\n"
    "Exit status: 0 when every operand matched and every file was read, 1 otherwise,\n"
    "2 for a usage error.\n"
    "\n"
    "$ lumidex --json samples/letter.ps\n"
    "{\"path\":\"samples/letter.ps\",\"name\":\"letter.ps\",\"kind\":2,\"type\":\"PostScript, "
    "Conforming\",\"flags\":\"d------\",\"version\":\"3.0\",\"printed_size\":663,\"length\":663,"
    "\"title\":\"Letter to the Print Room\",\"for\":\"Press Office\",\"creator\":\"Ambrel Write "
    "2.1\",\"creation_date\":\"Sat Dec 19 14:05:00 "
    "2026\",\"pages\":2,\"bounding_box\":[0,0,595,842],\"font_name\":null,\"procset\":null,\"job_"
    "number\":null,\"error\":null,\"reason\":null,\"needed_fonts\":[\"Times-Roman\",\"Times-Bold\"]"
    ",\"supplied_"
    "fonts\":[],\"language_level\":null,\"hires_bounding_box\":null,\"requested_fonts\":[],"
    "\"fonts_incomplete\":false,\"preview\":null,\"document_kind\":2,\"document_type\":"
    "\"PostScript, Conforming\",\"rewritten\":null,\"wrapper\":null}\n"
    "\n"
    "$ lumidex --csv samples/chart.eps\n"
    "path,name,kind,type,flags,version,printed_size,length,title,for,creator,creation_date,pages,"
    "bounding_box,font_name,procset,job_number,error,reason,needed_fonts,supplied_fonts,language_"
    "level,"
    "hires_bounding_box,requested_fonts,fonts_incomplete,preview,document_kind,document_type,"
    "rewritten,wrapper\r\n"
    "samples/chart.eps,chart.eps,3,EPSF - ASCII Format,---e---,3.0,364,392,\"Quarterly Chart, "
    "Ambrel Printing Works\",,Ambrel Draw 1.4,Sat Dec 19 09:30:00 2026,1,0 0 160 40,,,,,,,,,,,"
    "false,epsi,3,EPSF - ASCII Format,,\r\n"
    "\n"
    "$ lumidex --check samples/press/jobs/invite.ps\n"
    "samples/press/jobs/invite.ps: error: font Ambrel-Script is needed but not supplied by the "
    "job, its folders or the device (base35)\n"
    "1 document: 1 with errors, 0 with warnings, 0 skipped (1 finding); device: base35\n"
    "\n"
    "$ lumidex --recursive 'samples/press/*.eps'\n"
    "\n"
    "Ambrel PostScript Directory Utility Version 1.00.4\n"
    "Ambrel Prepress Software - tools for the imagesetter room\n"
    "\n"
    "Directory Of samples/press/*.eps\n"
    "\n"
    "\t0 File(s).\n"
    "\n"
    "Directory Of samples/press/jobs/*.eps\n"
    "\n"
    "---e--- 3.0      142      logo.eps  Press Logo                               \n"
    "---e--- 3.0      204     stamp.eps\n"
    "\t2 File(s).\n"
    "\n"
    "\t2 File(s) in 2 Folder(s).\n";

} // namespace

// Puts a newline first because scriptUsage has none of its own at the front: PrintScriptUsage also
// writes it straight after an error message. scriptHelp brings its own blank line.
void PrintScriptHelp(FILE* out) {
    std::fputs("\n", out);
    std::fputs(scriptUsage, out);
    std::fputs(scriptHelp, out);
}

// The order matters to the spacing as well as to the reader: PrintUsage stops at the end of a
// line, and PrintScriptHelp adds the blank line after it. All three parts go to the same stream,
// so redirected help stays whole.
void PrintFullHelp(FILE* out) {
    PrintBanner(out);
    PrintUsage(out);
    PrintScriptHelp(out);
}

void PrintScriptUsage(FILE* out) {
    std::fputs(scriptUsage, out);
}

// An error outranks help: with both set, the message and the usage lines go to err, the status is
// 2 and the full help is not printed. With neither, the status becomes 0 and the result is false,
// so the mode runs on and has to store its own status later. Each path writes through status, so
// it must not be null.
bool EndsAtUsageOrHelp(const std::string& error, bool help, FILE* out, FILE* err, int* status) {
    if (!error.empty()) {
        std::fprintf(err, "lumidex: %s\n", error.c_str());
        PrintScriptUsage(err);
        *status = 2;
        return true;
    }
    if (help) PrintFullHelp(out);
    *status = 0;
    // An error has already returned above, so help alone decides: true once the help is printed,
    // false when the run is to go on.
    return help;
}
