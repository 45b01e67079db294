// The preflight check in process: each check on a small fixture written to disk and read by the
// check's own reading step, its severity, and the cases that must stay quiet; the rewriter's
// head, the ASCII font names and the resident list as plain functions; and the scanner reading
// on past a font section only when the check asks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "job/scanner.h"
#include "lumidex/check/check_findings.h"
#include "lumidex/program.h"
#include "lumidex/script/named_reading.h"
#include "lumidex/walk/file_system.h"
#include "lumidex/walk/search_record.h"
#include "memory_file_system.h"
#include "support/captured_output.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace {

// The check's findings of one file as "check/severity", in order, its fonts resolved against
// the base fonts alone.
std::vector<std::string> FindingsOf(const std::string& path, FileVerdict* kept = nullptr) {
    FileVerdict check = VerdictOfReading(path, ReadNamedDocument(path));
    ResolveFonts(&check, {}, BaseFonts());
    std::vector<std::string> found;
    for (const Finding& finding : check.findings)
        found.push_back(finding.check + "/" + SeverityName(finding.severity));
    if (kept != nullptr) *kept = check;
    return found;
}

using Found = std::vector<std::string>;

const std::string header = "%!PS-Adobe-3.0\n";
const std::string epsHeader = "%!PS-Adobe-3.0 EPSF-3.0\n";
const std::string trailer = "%%Trailer\n%%EOF\n";

TEST(CheckFindings, EachCheckOnItsFixture) {
    const struct {
        const char* name;
        std::string text;
        Found expected;
    } cases[] = {
        {"clean.ps", header + "%%Pages: 2\n%%Page: 1 1\n%%Page: 2 2\n" + trailer, {}},
        {"no-trailer.ps", header + "%%Pages: 1\n%%Page: 1 1\nshowpage\n", {"truncated/error"}},
        {"eof-only.ps", header + "%%Page: 1 1\n%%EOF\n", {}},
        // A trailer inside an embedded document is not the document's own.
        {"nested-trailer.ps",
         header + "%%BeginDocument: art.eps\n" + epsHeader + trailer + "%%EndDocument\n",
         {"truncated/error"}},
        {"cut-in-nested.ps",
         header + "%%BeginDocument: art.eps\n" + epsHeader,
         {"truncated/error"}},
        {"binary-short.ps", header + "%%BeginBinary: 1000\n0123456789\n", {"truncated/error"}},
        {"binary-fits.ps", header + "%%BeginBinary: 11\n0123456789\n%%EndBinary\n" + trailer, {}},
        {"preview-short.eps",
         epsHeader + "%%BoundingBox: 0 0 10 10\n%%BeginPreview: 8 2 1 5\n%ff\n%00\n",
         {"truncated/error"}},
        {"preview-fits.eps",
         epsHeader +
             "%%BoundingBox: 0 0 10 10\n%%BeginPreview: 8 2 1 2\n%ff\n%00\n"
             "%%EndPreview\n" +
             trailer,
         {}},
        {"no-box.eps", epsHeader + trailer, {"eps-bounding-box/error"}},
        {"three-numbers.eps",
         epsHeader + "%%BoundingBox: 0 0 100\n" + trailer,
         {"eps-bounding-box/error"}},
        {"words.eps", epsHeader + "%%BoundingBox: none\n" + trailer, {"eps-bounding-box/error"}},
        {"zero-width.eps",
         epsHeader + "%%BoundingBox: 10 0 10 100\n" + trailer,
         {"eps-bounding-box/warning"}},
        {"atend-resolved.eps",
         epsHeader + "%%BoundingBox: (atend)\n%%Trailer\n%%BoundingBox: 0 0 5 5\n%%EOF\n",
         {}},
        {"atend-unresolved.eps",
         epsHeader + "%%BoundingBox: (atend)\n" + trailer,
         {"eps-bounding-box/error"}},
        // The box of an embedded EPS file is not the file's own.
        {"nested-box.eps",
         epsHeader + "%%BeginDocument: a.eps\n%%BoundingBox: 0 0 5 5\n%%EndDocument\n" + trailer,
         {"eps-bounding-box/error"}},
        {"real-box.eps", epsHeader + "%%BoundingBox: 0.5 0 72.25 36\n" + trailer, {}},
        {"pages-more.ps",
         header + "%%Pages: 3\n%%Page: 1 1\n%%Page: 2 2\n" + trailer,
         {"page-count/warning"}},
        {"pages-atend.ps",
         header + "%%Pages: (atend)\n%%Page: 1 1\n%%Trailer\n%%Pages: 1\n%%EOF\n",
         {}},
        {"pages-atend-lost.ps",
         header + "%%Pages: (atend)\n%%Page: 1 1\n" + trailer,
         {"page-count/warning"}},
        {"pages-nested.ps",
         header +
             "%%Pages: 1\n%%Page: 1 1\n%%BeginDocument: a.ps\n%%Pages: 2\n%%Page: 1 1\n"
             "%%Page: 2 2\n%%EndDocument\n" +
             trailer,
         {}},
        {"pages-word.ps", header + "%%Pages: many\n" + trailer, {"page-count/warning"}},
        // An EPS file is one page and need not mark it.
        {"eps-one-page.eps", epsHeader + "%%BoundingBox: 0 0 1 1\n%%Pages: 1\n" + trailer, {}},
        {"eps-exitserver.eps",
         epsHeader +
             "%%BoundingBox: 0 0 1 1\n%%BeginExitServer: 0\nserverdict begin 0 "
             "exitserver\n%%EndExitServer\n" +
             trailer,
         {"exitserver-in-eps/warning"}},
        {"doc-exitserver.ps",
         header + "%%BeginExitServer: 0\nserverdict begin 0 exitserver\n%%EndExitServer\n" +
             trailer,
         {}},
        // Read on past a font section to the trailer: the page count is the trailer's.
        {"font-then-trailer.ps",
         header + "%%Pages: (atend)\n%%BeginFont: Inner\n/Inner 1 dict def\n%%EndFont\n"
                  "%%Page: 1 1\n%%Trailer\n%%Pages: 2\n%%EOF\n",
         {"page-count/warning"}},
        // Non-conforming PostScript promises no trailer and declares no fonts: nothing is
        // checked but the fonts its body asks for, which it needs.
        {"plain.ps", "%!\nshowpage\n/Courier findfont\n", {"unstructured/warning"}},
        {"plain-lost.ps",
         "%!\n/Lost-Font findfont\n",
         {"unstructured/warning", "font-missing/error"}},
        // Asked for in the body, declared nowhere, and not on the device; the prolog's
        // procedures and a font the file makes itself are no requests.
        {"undeclared.ps",
         header + "/Courier findfont\n/Times 9 selectfont\n/Lost 9 selectfont\n" + trailer,
         {"font-undeclared/warning", "font-undeclared/warning"}},
        // Cut short only where bytes are missing: an EPS file need not end with %%EOF, and
        // %%EOF needs no line end; an "(atend)" without its trailer, a section left open or a
        // structuring comment cut off is evidence.
        {"eps-no-eof.eps", epsHeader + "%%BoundingBox: 0 0 1 1\nshowpage\n", {}},
        {"eof-no-line-end.ps", header + "%%Page: 1 1\n%%EOF", {}},
        {"atend-no-trailer.eps",
         epsHeader + "%%BoundingBox: (atend)\nshowpage\n",
         {"truncated/error"}},
        {"atend-pages-cut.ps", header + "%%Pages: (atend)\n%%Page: 1 1\n", {"truncated/error"}},
        // Ended by %%EOF, the file is whole: the count it left out is the maker's fault.
        {"atend-pages-eof.ps",
         header + "%%Pages: (atend)\n%%Page: 1 1\n%%EOF\n",
         {"page-count/warning"}},
        {"open-font.eps",
         epsHeader + "%%BoundingBox: 0 0 1 1\n%%BeginFont: Inner\n/Inner 1 dict def\n",
         {"truncated/error"}},
        {"comment-cut.eps", epsHeader + "%%BoundingBox: 0 0 1 1\n%%Pag", {"truncated/error"}},
        {"declared.ps",
         header +
             "%%DocumentNeededFonts: Courier\n%%BeginProlog\n/E {/Symbol 9 selectfont} def\n"
             "%%EndProlog\n/Courier findfont\n/Courier /Mine RE\n/Mine findfont\n" +
             trailer,
         {}},
        // A print file with a job language header is checked as the PostScript it carries.
        {"wrapped.prn",
         "\x1b%-12345X@PJL JOB\n@PJL ENTER LANGUAGE = POSTSCRIPT\n" + header,
         {"truncated/error"}},
    };
    TempFolder folder("check-findings");
    for (const auto& c : cases)
        EXPECT_EQ(FindingsOf(folder.Write(c.name, c.text)), c.expected) << c.name;
}

// What each file is to the check: a document, a font file that supplies its job, or another
// file skipped with its reason; an empty print file and a leftover of dotwell are errors.
TEST(CheckFindings, WhatEachFileIs) {
    const struct {
        const char* name;
        std::string text;
        const char* skipped; // "" for a document
        Found expected;
        std::vector<std::string> provided;
    } cases[] = {
        {"doc.ps", header + trailer, "", {}, {}},
        {"ascii.pfa",
         "%!PS-AdobeFont-1.0: Ascii-Font 001\ncurrentfile eexec\n",
         "font file",
         {},
         {"Ascii-Font"}},
        {"type1.pfa", "%!FontType1-1.0: Plain-Font\n", "font file", {}, {"Plain-Font"}},
        // Cut out of a document by a resource extractor.
        {"cut.pfa",
         "%%BeginFont: Cut-Font\n/FontName /Cut-Font def\n%%EndFont\n",
         "font file",
         {},
         {"Cut-Font"}},
        {"headless.pfa",
         "% a font sent without its header line\n12 dict begin\n/FontName /Bare-Font def\n",
         "font file",
         {},
         {"Bare-Font"}},
        {"resource.pfa",
         "%!PS-Adobe-3.0 Resource-Font\n%%Title: Res\n/FontName /Res-Font def\n",
         "font file",
         {},
         {"Res-Font"}},
        {"prologue.pro",
         "%!PS-Adobe-3.0 Resource-ProcSet\n%%BeginResource: procset grops 1 1\n/x 1 "
         "def\n%%EndResource\n",
         "resource file (ProcSet)",
         {},
         {}},
        {"encoding.enc",
         "%!PS-Adobe-3.0 Resource-Encoding\n/MyEncoding [ /a /b ] def\n",
         "resource file (Encoding)",
         {},
         {}},
        {"manual.pdf", "%PDF-1.4\n%\xe2\xe3\n1 0 obj\n", "not PostScript (PDF)", {}, {}},
        {"picture.png",
         std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         "not PostScript (binary)",
         {},
         {}},
        {"readme.txt", "Send these files first.\n", "text", {}, {}},
        {"empty.txt", "", "empty file", {}, {}},
        {"query.ps", "%!PS-Adobe-3.0 Query\n%%?BeginFontQuery: Courier\n", "query", {}, {}},
        {"empty.ps", "", "", {"empty/error"}, {}},
        {"EMPTY.PRN", "", "", {"empty/error"}, {}},
        {"$DOTWELL.$$$", header + trailer, "", {"interrupted-rewrite/error"}, {}},
        // A print file with a job language header is the PostScript it carries.
        {"wrapped-whole.prn",
         "\x1b%-12345X@PJL JOB\n@PJL ENTER LANGUAGE = POSTSCRIPT\n" + header + trailer +
             "\x1b%-12345X@PJL EOJ\n",
         "",
         {},
         {}},
    };
    TempFolder folder("check-roles");
    for (const auto& c : cases) {
        FileVerdict check;
        EXPECT_EQ(FindingsOf(folder.Write(c.name, c.text), &check), c.expected) << c.name;
        EXPECT_EQ(check.skipped, c.skipped) << c.name;
        EXPECT_EQ(check.role == CheckRole::Document, c.skipped[0] == '\0') << c.name;
        EXPECT_EQ(check.fontsProvided, c.provided) << c.name;
    }
}

// Past the job's record budget only the first record of a code is kept: the pages are counted
// from the file's line counts, and the trailer is still found.
TEST(CheckFindings, PagesCountedPastTheRecordBudget) {
    TempFolder folder("check-budget");
    std::string pages;
    const int count = 20000;
    for (int i = 1; i <= count; ++i) {
        std::string line = "%%Page: " + std::to_string(i) + " " + std::to_string(i) + " ";
        pages += line + std::string(250 - line.size(), 'x') + "\n";
    }
    const std::string declared = "%%Pages: " + std::to_string(count) + "\n";
    EXPECT_EQ(FindingsOf(folder.Write("many.ps", header + declared + pages + trailer)), Found{});
    EXPECT_EQ(FindingsOf(folder.Write("short.ps", header + "%%Pages: 20001\n" + pages + trailer)),
              Found{"page-count/warning"});
}

// A count past any file's size is a section that runs past the end, whatever its digits.
TEST(CheckFindings, HugeBinaryCountRunsPastTheEnd) {
    TempFolder folder("check-huge");
    FileVerdict check;
    FindingsOf(folder.Write("huge.ps", header + "%%BeginBinary: 99999999999999999999\n0123\n"),
               &check);
    ASSERT_EQ(check.findings.size(), 1u);
    EXPECT_EQ(check.findings[0].detail[0].text, "binary");
}

// A font list cut past its limit leaves the fonts unchecked: an error says so.
TEST(CheckFindings, FontListsCutAreAnError) {
    TempFolder folder("check-many");
    std::string text = header;
    for (int i = 0; i < 4100; ++i)
        text += "%%DocumentNeededFonts: F" + std::to_string(i) + "\n";
    FileVerdict check;
    // Then a font-missing error for each font of the list kept.
    const Found found = FindingsOf(folder.Write("many.ps", text + trailer), &check);
    ASSERT_EQ(found.size(), 4097u);
    EXPECT_EQ(found[0], "incomplete/error");
    EXPECT_EQ(check.fontsNeeded.size(), 4096u);
}

TEST(CheckFindings, NeededFontsLessTheJobsOwn) {
    TempFolder folder("check-fonts");
    FileVerdict check;
    FindingsOf(folder.Write("fonts.ps",
                            header + "%%DocumentNeededFonts: Alpha Beta\n%%+ Gamma\n"
                                     "%%DocumentNeededResources: (atend)\n"
                                     "%%DocumentSuppliedFonts: Beta\n"
                                     "%%BeginResource: font Delta\n%%EndResource\n"
                                     "%%IncludeFont: Epsilon\n%%IncludeResource: font Delta\n"
                                     "%%Trailer\n%%DocumentNeededResources: font Zeta\n%%EOF\n"),
               &check);
    EXPECT_EQ(check.role, CheckRole::Document);
    EXPECT_EQ(check.fontsNeeded, (std::vector<std::string>{"Alpha", "Gamma", "Epsilon", "Zeta"}));
}

TEST(CheckFindings, FontFilesProvideTheirNames) {
    TempFolder folder("check-providers");
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> provided;
    } cases[] = {
        {"named.pfa",
         "%!PS-AdobeFont-1.0: Named-Font 001.000\n/FontName /Other def\n",
         {"Named-Font"}},
        {"entry.pfa",
         "%!FontType1-1.0\n%%CreationDate: today\n/FontName /Entry-Font def\n",
         {"Entry-Font"}},
        {"exitfont.ps",
         "%!PS-Adobe-2.0 ExitServer\n%%BeginExitServer: 0\nserverdict begin 0 exitserver\n"
         "%%EndExitServer\n%%BeginFont: Served-Font\n%%EndFont\n%%BeginFont: Second\n%%EndFont\n",
         {"Served-Font", "Second"}},
        // A font cut out of a document into a file of its own, as resource extractors do.
        {"CMR10.pfa",
         "%%BeginFont: CMR10\n%!PS-AdobeFont-1.0: CMR10 003.002\n/FontName /CMR10 def\n"
         "%%EndFont\n",
         {"CMR10"}},
    };
    for (const auto& c : cases) {
        FileVerdict check;
        FindingsOf(folder.Write(c.name, c.text), &check);
        EXPECT_EQ(check.role, CheckRole::Font) << c.name;
        EXPECT_EQ(check.fontsProvided, c.provided) << c.name;
    }
}

TEST(CheckFindings, QueriesAndUnknownFilesAreSkipped) {
    TempFolder folder("check-skipped");
    for (const auto& [name, text] :
         {std::pair<const char*, std::string>{"q.ps", "%!PS-Adobe-3.0 Query\n"},
          {"notes.txt", "plain text\n"}}) {
        FileVerdict check;
        FindingsOf(folder.Write(name, text), &check);
        EXPECT_EQ(check.role, CheckRole::Skipped) << name;
    }
}

// The rewriter's additions as it writes them, with CR LF line ends.
std::string Rewritten(const std::string& document, int times, bool timing) {
    const std::string head =
        "%------------------------------------------------------------------\r\n"
        "% This file was created using DOTWELL.EXE from Quorvane, Inc.\r\n"
        "%------------------------------------------------------------------\r\n";
    const std::string screen = "%\r\n% Line Screen Change\r\n%\r\nserverdict begin 0 exitserver "
                               "currentscreen 3 2 roll pop\r\n120 3 -2 roll setscreen\r\n%\r\n";
    const std::string prologue = "%!\r\n% Page timing code by the Quorvane software group\r\n"
                                 "/x 1 def\r\n%\r\n% End of page timing code\r\n%\r\n";
    std::string text = document;
    for (int i = 0; i < times; ++i)
        text = head + screen + (timing ? prologue : "") + text;
    return text;
}

TEST(CheckFindings, RewrittenFilesAreCheckedBehindTheHead) {
    TempFolder folder("check-rewritten");
    const std::string eps = epsHeader + "%%BoundingBox: 0 0 1 1\n" + trailer;
    const struct {
        const char* name;
        std::string text;
        Found expected;
        FileKind kind;
    } cases[] = {
        {"once.ps", Rewritten(header + trailer, 1, true), {}, KindConformingPostScript},
        {"twice.ps",
         Rewritten(header + trailer, 2, true),
         {"rewritten-twice/warning"},
         KindConformingPostScript},
        {"twice-cut.ps",
         Rewritten(header, 2, false),
         {"truncated/error", "rewritten-twice/warning"},
         KindConformingPostScript},
        {"once.eps", Rewritten(eps, 1, false), {"exitserver-in-eps/warning"}, KindAsciiEps},
    };
    for (const auto& c : cases) {
        FileVerdict check;
        EXPECT_EQ(FindingsOf(folder.Write(c.name, c.text), &check), c.expected) << c.name;
        EXPECT_EQ(check.kind, c.kind) << c.name;
        EXPECT_EQ(check.role, CheckRole::Document) << c.name;
    }
}

std::string LittleEndian(uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

std::string BinaryEps(const std::string& postscript, uint32_t tiffLength, std::size_t tiffHave) {
    const auto psOffset = uint32_t{30};
    const auto psLength = static_cast<uint32_t>(postscript.size());
    std::string file = "\xC5\xD0\xD3\xC6" + LittleEndian(psOffset) + LittleEndian(psLength) +
                       LittleEndian(0) + LittleEndian(0) +
                       LittleEndian(tiffLength != 0 ? psOffset + psLength : 0) +
                       LittleEndian(tiffLength) + "\xFF\xFF";
    return file + postscript + std::string(tiffHave, 'T');
}

TEST(CheckFindings, BinaryEpsIsCheckedInItsPostScriptSection) {
    TempFolder folder("check-binary-eps");
    const std::string good = epsHeader + "%%BoundingBox: 0 0 9 9\n" + trailer;
    const struct {
        const char* name;
        std::string file;
        Found expected;
    } cases[] = {
        {"good.eps", BinaryEps(good, 0, 0), {}},
        {"tiff.eps", BinaryEps(good, 64, 64), {}},
        {"tiff-cut.eps", BinaryEps(good, 64, 10), {"truncated/error"}},
        // A PostScript section cut short explains its missing trailer: one finding.
        {"ps-cut.eps", BinaryEps(good, 0, 0).substr(0, 30 + 48), {"truncated/error"}},
        {"no-box.eps", BinaryEps(epsHeader + trailer, 16, 16), {"eps-bounding-box/error"}},
        // An EPS section need not end with a trailer.
        {"no-trailer.eps", BinaryEps(epsHeader + "%%BoundingBox: 0 0 9 9\n", 0, 0), {}},
        {"open-section.eps",
         BinaryEps(epsHeader + "%%BoundingBox: 0 0 9 9\n%%BeginDocument: a.eps\n", 16, 16),
         {"truncated/error"}},
    };
    for (const auto& c : cases) {
        FileVerdict check;
        EXPECT_EQ(FindingsOf(folder.Write(c.name, c.file), &check), c.expected) << c.name;
        EXPECT_EQ(check.kind, KindBinaryEps) << c.name;
    }
}

// The device's fonts in every form a list comes in, and a printer description's.
TEST(CheckFonts, ResidentListForms) {
    using Names = std::unordered_set<std::string>;
    const struct {
        const char* name;
        std::string text;
        Names expected;
        bool ppd;
    } cases[] = {
        {"one a line",
         "# the device's fonts\n\nCourier\n  Times-Roman   # body\r\n\t\n#Helv\n"
         "Symbol",
         {"Courier", "Times-Roman", "Symbol"},
         false},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "Courier\r\nSymbol\r\n",
         {"Courier", "Symbol"},
         false},
        {"slashed, several a line",
         "/Courier /Times-Roman\n%comment\n/Symbol\tZapfDingbats\n",
         {"Courier", "Times-Roman", "Symbol", "ZapfDingbats"},
         false},
        {"printer description",
         "*PPD-Adobe: \"4.3\"\n*%comment\n*DefaultFont: Courier\n*Font Courier: Standard "
         "\"(002.004S)\" Standard ROM\n*Font Times-Roman: Standard \"(001.007S)\" Standard "
         "ROM\n*FontName: nothing\n",
         {"Courier", "Times-Roman"},
         true},
        {"empty", "", {}, false},
    };
    for (const auto& c : cases) {
        const ResidentFonts resident = ParseResidentFonts(c.text);
        EXPECT_EQ(resident.names, c.expected) << c.name;
        EXPECT_EQ(resident.ppd, c.ppd) << c.name;
    }
    const ResidentFonts base = BaseFonts();
    EXPECT_EQ(base.names.size(), 35u);
    EXPECT_TRUE(base.names.contains("ZapfChancery-MediumItalic"));
    EXPECT_EQ(base.device, "base35");
}

TEST(CheckFonts, Resolution) {
    FileVerdict check;
    check.fontsNeeded = {"Courier", "Folder-Font", "Lost-Font"};
    check.fontsRequested = {"Times-Roman", "Folder-Font", "Asked-Font"};
    FontIndex index;
    FileVerdict font;
    font.path = "fonts/folder.pfb";
    font.fontsProvided = {"Folder-Font"};
    AddToFontIndex(font, &index);
    ResolveFonts(&check, index, BaseFonts());
    std::vector<std::string> found;
    for (const Finding& finding : check.findings)
        found.push_back(finding.check + "/" + finding.detail[0].text);
    EXPECT_EQ(found, (std::vector<std::string>{
                         "font-supplied-by-folder/Folder-Font", "font-missing/Lost-Font",
                         "font-supplied-by-folder/Folder-Font", "font-undeclared/Asked-Font"}));
    EXPECT_EQ(check.findings[0].detail[1].text, "fonts/folder.pfb");
    EXPECT_EQ(check.findings[1].message, "font Lost-Font is needed but not supplied by the job, "
                                         "its folders or the device (base35)");
}

// On the in-memory DOS tree, whose files hold no bytes: a file named alone has its folder looked
// through for fonts, a file that cannot be read is an error and status 2, and a bad option is a
// usage error.
TEST(CheckRun, DosTreeOperandsAndStatus) {
    MemoryDirectory tree;
    tree.entries = {{"C:\\PS", DOS_DIRECTORY},
                    {"C:\\PS\\JOB.PS", 0},
                    {"C:\\PS\\FONT.PFB", 0},
                    {"C:\\EMPTY", DOS_DIRECTORY}};
    const FileSystem fs = MemoryFileSystem(&tree);
    struct Run {
        int status;
        std::string out, err;
    };
    auto run = [&](const std::vector<std::string>& args) {
        CapturedOutput out;
        CapturedOutput err;
        const int status = RunLumidex(args, fs, {out.File(), err.File()});
        return Run{status, out.Text(), err.Text()};
    };
    const Run file = run({"--check", "C:\\PS\\JOB.PS"});
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(file.out, "C:\\PS\\JOB.PS: error: cannot be read: No such file or directory "
                        "(FileOpenFailure; Opening New Job)\n"
                        "1 document: 1 with errors, 0 with warnings, 0 skipped (1 finding); "
                        "device: base35\n");
    EXPECT_EQ(tree.searches, std::vector<std::string>{"C:\\PS\\*.*"});

    const Run empty = run({"--check", "C:\\EMPTY"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "0 documents: 0 with errors, 0 with warnings, 0 skipped (0 findings); "
                         "device: base35\n");
    const Run none = run({"--check", "C:\\EMPTY\\*.PS"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "lumidex: C:\\EMPTY\\*.PS: no such file or folder\n");
    const Run bad = run({"--check", "--bogus"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.starts_with("lumidex: unknown option --bogus\nusage: lumidex --json"));
}

// The real search, with one more name that no file on disk has: it cannot be read.
bool FindWithPhantom(const FileSystem*, const std::string& pattern, SearchRecord* record) {
    const FileSystem& posix = SystemFileSystem();
    const bool found = posix.find_first(&posix, pattern, record);
    if (pattern.find("phantom") == std::string::npos) return found;
    AddSearchMatch(record, "zz-phantom.ps");
    SortSearchMatches(record);
    return StartSearch(record);
}

// The summary and the exit status of every mixture of ok, warning, error, skipped and
// unreadable files: the summary counts files, and the status is the worst of them.
TEST(CheckRun, SummaryAndStatusOfEveryMixture) {
    const std::string ok = header + trailer;
    const std::string warning = header + "%%Pages: 2\n%%Page: 1 1\n" + trailer;
    const std::string error = header + "%%DocumentNeededFonts: Lost-Font\n" + trailer;
    const std::string font = "%!PS-AdobeFont-1.0: Own-Font 001\n";
    const struct {
        const char* name; // "phantom" in it adds a file that cannot be read
        std::vector<std::pair<const char*, std::string>> files;
        const char* summary;
        int status;
    } cases[] = {
        {"none", {}, "0 documents: 0 with errors, 0 with warnings, 0 skipped (0 findings)", 0},
        {"ok",
         {{"a.ps", ok}},
         "1 document: 0 with errors, 0 with warnings, 0 skipped (0 findings)",
         0},
        {"warning",
         {{"a.ps", warning}},
         "1 document: 0 with errors, 1 with warnings, 0 skipped (1 finding)",
         0},
        {"error",
         {{"a.ps", error}},
         "1 document: 1 with errors, 0 with warnings, 0 skipped (1 finding)",
         1},
        {"skipped",
         {{"a.pfa", font}, {"b.txt", "text\n"}},
         "0 documents: 0 with errors, 0 with warnings, 2 skipped (0 findings)",
         0},
        {"phantom", {}, "1 document: 1 with errors, 0 with warnings, 0 skipped (1 finding)", 2},
        {"ok-warning-skipped",
         {{"a.ps", ok}, {"b.ps", warning}, {"c.pfa", font}},
         "2 documents: 0 with errors, 1 with warnings, 1 skipped (1 finding)",
         0},
        {"error-warning",
         {{"a.ps", error}, {"b.ps", warning}, {"c.ps", error + "%%Pag"}},
         "3 documents: 2 with errors, 1 with warnings, 0 skipped (4 findings)",
         1},
        {"error-phantom",
         {{"a.ps", error}, {"b.txt", "text\n"}},
         "2 documents: 2 with errors, 0 with warnings, 1 skipped (2 findings)",
         2},
    };
    TempFolder temp("check-mixtures");
    FileSystem system = SystemFileSystem();
    system.find_first = FindWithPhantom;
    for (const auto& c : cases) {
        const std::filesystem::path folder = temp.path / c.name;
        std::filesystem::create_directory(folder);
        for (const auto& [name, text] : c.files)
            WriteWholeFile(folder / name, text);
        for (const bool json : {false, true}) {
            std::vector<std::string> args = {"--check", folder.string()};
            if (json) args.insert(args.begin() + 1, "--json");
            CapturedOutput out;
            CapturedOutput err;
            const int status = RunLumidex(args, system, {out.File(), err.File()});
            EXPECT_EQ(status, c.status) << c.name;
            const std::string text = out.Text();
            const std::size_t last = text.rfind('\n', text.size() - 2);
            const std::string summary = text.substr(last == std::string::npos ? 0 : last + 1);
            if (!json) {
                EXPECT_EQ(summary, std::string(c.summary) + "; device: base35\n") << c.name;
                continue;
            }
            // The JSON summary holds the same counts.
            long long n[5] = {};
            std::sscanf(c.summary,
                        "%lld %*s %lld with errors, %lld with warnings, %lld skipped (%lld", &n[0],
                        &n[1], &n[2], &n[3], &n[4]);
            EXPECT_EQ(summary, "{\"summary\":{\"documents\":" + std::to_string(n[0]) +
                                   ",\"with_errors\":" + std::to_string(n[1]) +
                                   ",\"with_warnings\":" + std::to_string(n[2]) + ",\"skipped\":" +
                                   std::to_string(n[3]) + ",\"findings\":" + std::to_string(n[4]) +
                                   ",\"device\":\"base35\"}}\n")
                << c.name;
        }
    }
}

// The listing must stay as it was: without the check's setting the scan ends at the font.
TEST(CheckScanner, ReadsPastAFontSectionOnlyWhenAsked) {
    TempFolder folder("check-scanner");
    const std::string text = header + "%%BeginFont: Inner\n%%EndFont\n%%Trailer\n%%EOF\n";
    const std::string path = folder.Write("font.ps", text);
    for (const int16_t past : {0, 1}) {
        JobSettings settings;
        settings.readPastSections = past;
        Job* job = ScanJobTo(path.c_str(), settings, stdout, stderr);
        ASSERT_NE(job, nullptr);
        const auto* entry = static_cast<const FileEntry*>(ListNth(&job->finishedFiles, 0));
        EXPECT_EQ(entry->tally.lines[KeywordEOF], past) << past;
        EXPECT_EQ(entry->countedSize, static_cast<int64_t>(text.size())) << past;
        DestroyJob(job);
    }
}

} // namespace
