// The timing prologue written with -t: it replaces showpage with a procedure that prints, on
// each page, how long the page took to execute and to image, then outputs the page.
#include "dotwell/dotwell.h"

#include <array>

namespace dotwell {

namespace {

// Supplies PostScript that times pages from one showpage to the next. The order matters:
// origshowpage is saved before showpage is redefined, and dumpoverhead runs dumpdisplaylist at
// once, so it must follow that definition. encodetime keeps the start time in startstr, high byte
// first: 1000 ms becomes 0, 0, 3, 232, and decodetime returns 3 * 256 + 232. restore does not undo
// changes to a string's contents, so the time survives a page's save and restore. The clock
// restarts after origshowpage and the close procedures, leaving them out of the next page's time.
constexpr auto prologue_lines = std::to_array<std::string_view>({
    "%!",
    "% Page timing code by the Quorvane software group",
    "%",
    "% Each page shows: product  version  execution time = x + y = total seconds.",
    "% x is the execution time up to showpage, waiting for input and output included;",
    "% y is the execution time, if any, of low-level graphics operators carried out",
    "% after showpage. Times below 4 milliseconds show as 0.0.",
    "%",
    "/origshowpage /showpage load def",
    "/showpage {",
    "  userdict begin",
    "  /startdump usertime def",
    "  dumpdisplaylist",
    "  /enddump usertime def",
    "  /starttime decodetime def",
    "  /exectime startdump starttime sub 1000 div def",
    "  /dumptime enddump startdump sub dumpoverhead sub 1000 div def",
    "  dumptime 0.004 lt { /dumptime 0.0 def } if",
    "  gsave initgraphics",
    "  newpath 5.25 72 mul 10.65 72 mul moveto",
    "  0 16 rlineto 3 72 mul 0 rlineto 0 -16 rlineto closepath",
    "  1 setgray fill",
    "  0 setgray /Helvetica-Bold findfont 6 scalefont setfont",
    "  5.25 72 mul 10.65 72 mul moveto",
    "  statusdict /product get show (  ) show version show",
    "  (  execution time = ) show exectime =string cvs show",
    "  ( + ) show dumptime =string cvs show",
    "  ( = ) show exectime dumptime add =string cvs show",
    "  ( seconds) show",
    "  0.25 72 mul 10.65 72 mul moveto",
    "  /Helvetica findfont 6 scalefont setfont",
    "  (Timing information by the Quorvane software group, inserted by Quorvane's DOTWELL.EXE)",
    "  show",
    "  grestore",
    "  origshowpage",
    "  [ /redclose /printerclose /scoutclose /atlasclose ] {",
    "    statusdict 1 index known { statusdict exch get exec } { pop } ifelse",
    "  } forall",
    "  usertime encodetime",
    "  end",
    "} bind def",
    "/dumpdisplaylist {",
    "  gsave initgraphics 100 500 translate",
    "  1 1 8 [1 0 0 1 0 0] { (\\377) } image",
    "  grestore",
    "} bind def",
    "/dumpoverhead usertime dumpdisplaylist usertime exch sub def",
    "/encodetime {",
    "  3 -1 0 { 1 index 16#FF and startstr 3 1 roll put -8 bitshift } for pop",
    "} bind def",
    "/decodetime { 0 startstr { exch 8 bitshift add } forall } bind def",
    "/startstr 4 string def",
    "usertime encodetime",
    "%",
    "% End of page timing code",
    "%",
});

} // namespace

// to_array counts the lines itself, so lines can be added without changing a number.
constinit const TextBlock timing_prologue = prologue_lines;

// Must be written ahead of the file's own lines, since the new showpage and the first start time
// only count for what the device reads afterwards.
void write_timing_prologue(DosTextWriter& output) {
    write_text(output, timing_prologue);
}

} // namespace dotwell
