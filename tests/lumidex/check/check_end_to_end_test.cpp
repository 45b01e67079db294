// The built lumidex --check on fixture folders: a folder with one fault of each kind byte for
// byte, the exit statuses, the JSON report, where a needed font may come from (the job, a packed
// or an ASCII font in the folder, a subfolder, the resident list), files rewritten by the built
// dotwell, the samples, and documents written by real producers.
#include <filesystem>
#include <gtest/gtest.h>

#include "run_built_lumidex.h"
#include "support/find_on_path.h"
#include "support/packed_font.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
const std::string separator = "\\"; // what the walker puts between a folder and a name
#else
const std::string separator = "/";
#endif

// A macro set by the build; the sample test runs the program with this folder as its working
// directory and names it as ".".
const std::string samples = SAMPLES_DIR;

// Holds both comments that the cut-short check looks for. A fixture that ends without this string,
// such as cut.ps, is reported as an error.
const std::string trailer = "%%Trailer\n%%EOF\n";

// Puts the head comments between the version line and %%EndComments, so each string passed in must
// end with its own newline. The default body has exactly one %%Page:, which makes "%%Pages: 1"
// agree with the document and "%%Pages: 2" a warning.
std::string Document(const std::string& comments, const std::string& body = "%%Page: 1 1\n") {
    return "%!PS-Adobe-3.0\n" + comments + "%%EndComments\n" + body + trailer;
}

// One file of each fault, a clean job whose four fonts come from four places, and the two
// font files of the folder.
void WriteFaultFolder(const TempFolder& folder) {
    // Each font takes another route: Ambrel-Roman comes from roman.pfb, Ambrel-Sans from sans.pfa,
    // Courier from the resident list and Own-Font from the resource inside the job. Only the two
    // found in the folder earn a note. The %%+ line also shows that a continued list repeats the
    // word "font".
    folder.Write("clean.ps", Document("%%Pages: 1\n%%DocumentNeededResources: font Ambrel-Roman "
                                      "Ambrel-Sans\n%%+ font Courier Own-Font\n",
                                      "%%BeginResource: font Own-Font\n%%EndResource\n"
                                      "%%Page: 1 1\n"));
    // Written out by hand because Document would add the trailer whose absence is tested; the page
    // count agrees, so nothing else is reported.
    folder.Write("cut.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n");
    folder.Write("lost.ps", Document("%%DocumentNeededFonts: Lost-Font\n"));
    folder.Write("nobox.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n" + trailer);
    folder.Write("pages.ps", Document("%%Pages: 2\n"));
    folder.Write("exit.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                             "%%BeginExitServer: 0\nserverdict begin 0 exitserver\n"
                             "%%EndExitServer\n" +
                                 trailer);
    folder.Write("roman.pfb", PackedFont("Ambrel-Roman", 64));
    // The JSON report classes this file as non-conforming PostScript, kind 1, yet it is still
    // skipped as a font file and supplies its font. The later fixtures hold the first line alone,
    // and that is enough.
    folder.Write("sans.pfa", "%!PS-AdobeFont-1.0: Ambrel-Sans 001.000\n/FontName /Ambrel-Sans "
                             "def\ncurrentfile eexec\n");
    folder.Write("query.ps", "%!PS-Adobe-3.0 Query\n%%?BeginFontQuery: Courier\n");
    // Exercises the list syntax: a comment line, an empty line, a comment after a name, an
    // indented name and a name commented out. Two fonts remain, Courier and Times-Roman, the count
    // the summary prints. The list lies in the checked folder, so it also appears there as skipped
    // text.
    folder.Write("device.fonts", "# what the imagesetter holds\n\nCourier   # built in\n"
                                 "  Times-Roman\n#Ambrel-Mono\n");
}

// A file rewritten by the built dotwell with a line screen, once or more.
void Rewrite(const std::string& path, int times) {
    // Each pass adds one more head comment and one more line-screen block instead of replacing the
    // earlier ones; two passes give the "rewritten 2 times" warning.
    for (int i = 0; i < times; ++i) {
        RunResult run =
            RunProgram(DOTWELL_EXE, {"-f", path, "-l", "120"}, fs::path(path).parent_path());
        // A failed assertion returns from this helper alone: the remaining passes are not run, but
        // the calling test goes on.
        ASSERT_EQ(run.status, 0) << run.out << run.err;
    }
}

TEST(CheckEndToEnd, OneFaultOfEachKind) {
    TempFolder folder("check-faults");
    WriteFaultFolder(folder);
    // Kept out of WriteFaultFolder because it needs the built dotwell, which the other tests of
    // that folder do without.
    folder.Write("twice.ps", Document("%%Pages: 1\n"));
    Rewrite(folder.PathOf("twice.ps"), 2);
    // The resident list is named relative to the working directory. The folder is given as ".",
    // yet the report shows full paths, hence the prefix in the expected text. Files come in name
    // order, with the notes of a document right after its ok line.
    RunResult run = RunBuiltLumidex({"--check", "--resident", "device.fonts", "."}, folder.path);
    const std::string at = folder.path.string() + separator;
    // The totals follow from the fixtures: errors in cut, lost and nobox, warnings in exit, pages
    // and twice, and clean makes seven documents. The list, the query and the two font files are
    // the four skipped. Notes are not findings, so six are counted, not eight.
    EXPECT_EQ(run.out,
              at + "clean.ps: ok\n" + at + "clean.ps: note: font Ambrel-Roman is supplied by " +
                  at + "roman.pfb\n" + at + "clean.ps: note: font Ambrel-Sans is supplied by " +
                  at + "sans.pfa\n" + at +
                  "cut.ps: error: no %%Trailer or %%EOF: the file looks cut short\n" + at +
                  "device.fonts: skipped: text\n" + at +
                  "exit.eps: warning: the EPS file holds an exit-server section at byte "
                  "49: it changes the device for every later job\n" +
                  at +
                  "lost.ps: error: font Lost-Font is needed but not supplied by the job, "
                  "its folders or the device (device.fonts)\n" +
                  at + "nobox.eps: error: no %%BoundingBox: comment\n" + at +
                  "pages.ps: warning: %%Pages: says 2, but the document has 1 %%Page: "
                  "comments\n" +
                  at + "query.ps: skipped: query\n" + at + "roman.pfb: skipped: font file\n" + at +
                  "sans.pfa: skipped: font file\n" + at +
                  "twice.ps: warning: rewritten 2 times by dotwell (2 head comments, 2 "
                  "line-screen blocks): the device runs the older screen last, so it "
                  "wins\n"
                  "7 documents: 3 with errors, 3 with warnings, 4 skipped (6 findings); device: "
                  "device.fonts (font list, 2 fonts)\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);

    // A file named alone has its folder's fonts; Courier is one of the base fonts, the device
    // assumed, and missing from a device that holds none.
    RunResult bare = RunBuiltLumidex({"--check", "clean.ps"}, folder.path);
    // The path is printed as it was given, without the folder. The font files are used but were
    // not named, so they get no line of their own and the summary says 0 skipped.
    EXPECT_EQ(bare.out, "clean.ps: ok\nclean.ps: note: font Ambrel-Roman is supplied by "
                        "roman.pfb\nclean.ps: note: font Ambrel-Sans is supplied by sans.pfa\n"
                        "1 document: 0 with errors, 0 with warnings, 0 skipped (0 findings); "
                        "device: base35\n");
    // Only the beginning and the end of this output are compared; what stands between the Courier
    // error and the device name is left open.
    RunResult none = RunBuiltLumidex({"--check", "--resident", "none", "clean.ps"}, folder.path);
    EXPECT_TRUE(none.out.starts_with("clean.ps: error: font Courier is needed but not supplied "
                                     "by the job, its folders or the device (none)\n"))
        << none.out;
    EXPECT_TRUE(none.out.ends_with("device: none\n")) << none.out;
}

TEST(CheckEndToEnd, JsonReportsNotesAndDetails) {
    TempFolder folder("check-json");
    WriteFaultFolder(folder);
    // Also covers --json ahead of --check and the --resident= spelling with an equals sign.
    RunResult run = RunBuiltLumidex({"--json", "--check", "--resident=device.fonts", "clean.ps",
                                     "pages.ps", "roman.pfb", "sans.pfa"},
                                    folder.path);
    // One object for each file in argument order, then the summary on a line of its own. A note
    // appears in the findings array but leaves the status "ok" and is not added to the summary,
    // which therefore says 1 finding although three entries are listed.
    EXPECT_EQ(run.out,
              "{\"path\":\"clean.ps\",\"kind\":2,\"type\":\"PostScript, Conforming\",\"status\":"
              "\"ok\",\"findings\":[{\"severity\":\"note\",\"check\":\"font-supplied-by-folder\","
              "\"message\":\"font Ambrel-Roman is supplied by roman.pfb\",\"detail\":{\"font\":"
              "\"Ambrel-Roman\",\"file\":\"roman.pfb\"}},{\"severity\":\"note\",\"check\":\"font-"
              "supplied-by-folder\",\"message\":\"font Ambrel-Sans is supplied by sans.pfa\","
              "\"detail\":{\"font\":\"Ambrel-Sans\",\"file\":\"sans.pfa\"}}]}\n"
              "{\"path\":\"pages.ps\",\"kind\":2,\"type\":\"PostScript, Conforming\",\"status\":"
              "\"warning\",\"findings\":[{\"severity\":\"warning\",\"check\":\"page-count\","
              "\"message\":\"%%Pages: says 2, but the document has 1 %%Page: comments\","
              "\"detail\":{\"declared\":2,\"found\":1}}]}\n"
              "{\"path\":\"roman.pfb\",\"kind\":7,\"type\":\"Font - Packed IBM Format\","
              "\"status\":\"skipped\",\"skipped\":\"font file\",\"findings\":[]}\n"
              "{\"path\":\"sans.pfa\",\"kind\":1,\"type\":\"PostScript, Non-Conforming\","
              "\"status\":\"skipped\",\"skipped\":\"font file\",\"findings\":[]}\n"
              "{\"summary\":{\"documents\":2,\"with_errors\":0,\"with_warnings\":1,"
              "\"skipped\":2,\"findings\":1,\"device\":\"device.fonts (font list, 2 "
              "fonts)\"}}\n");
    EXPECT_EQ(run.status, 0); // warnings only
}

TEST(CheckEndToEnd, ExitStatus) {
    TempFolder folder("check-status");
    WriteFaultFolder(folder);
    // Status 0 means no errors, even with warnings or only skipped files; 1 means a document has
    // an error; 2 means the command line or a named file could not be used. In the first row
    // --resident follows a path, so it is taken as a path itself: options have to come first.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err; // what the error stream begins with
    } cases[] = {
        {{"--check", "clean.ps", "--resident", "device.fonts"}, 2, "lumidex: --resident: no such"},
        {{"--check", "--resident", "device.fonts", "clean.ps"}, 0, ""},
        {{"--check", "--resident", "device.fonts", "pages.ps"}, 0, ""},
        {{"--check", "lost.ps"}, 1, ""},
        {{"--check", "missing.ps"}, 2, "lumidex: missing.ps: no such file or folder"},
        {{"--check", "--resident", "absent.fonts", "clean.ps"},
         2,
         "lumidex: absent.fonts: cannot read the font list: No such file or directory\n"},
        {{"--check", "--resident"}, 2, "lumidex: --resident needs a font list"},
        {{"--check", "--csv", "."}, 2, "lumidex: --check writes text or --json, not --csv\nusage:"},
        {{"--check", "query.ps"}, 0, ""},
        {{"--check", "--resident", "none", "clean.ps"}, 1, ""},
        {{"--check", "--resident=base35", "clean.ps"}, 0, ""},
        {{"--check", "--fonts", ".", "lost.ps"}, 1, ""},
        {{"--check", "--fonts", "nowhere", "clean.ps"},
         2,
         "lumidex: nowhere: no such file or folder\n"},
        {{"--check", "--fonts"}, 2, "lumidex: --fonts needs a folder"},
    };
    for (const auto& c : cases) {
        RunResult run = RunBuiltLumidex(c.args, folder.path);
        // The failure message prints the second argument, so each row needs at least two.
        EXPECT_EQ(run.status, c.status) << c.args[1] << " " << run.out << run.err;
        // An empty expected string matches whatever was written; those rows check the status
        // alone.
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    }
}

// A job is a folder: a font file supplies its own folder and those below it, and the folder
// above its Fonts folder; sibling jobs never supply each other; --fonts is shared by all.
TEST(CheckEndToEnd, FontsPerJobFolder) {
    TempFolder folder("check-jobs");
    // All three jobs need the same two fonts, so their differing results come from their place in
    // the tree alone.
    const std::string needs = Document("%%DocumentNeededFonts: Ambrel-Roman Ambrel-Sans\n");
    const fs::path root = folder.path;
    for (const char* sub : {"held", "held/Fonts", "held/inner", "bare", "library"})
        fs::create_directories(root / sub);
    // Lies one level below held/job.ps and beside held/inner, so it tests both the step up from a
    // Fonts folder and the reach down into a sibling of that folder.
    WriteWholeFile(root / "held" / "Fonts" / "roman.pfb", PackedFont("Ambrel-Roman", 32));
    WriteWholeFile(root / "held" / "sans.pfa", "%!PS-AdobeFont-1.0: Ambrel-Sans 001.000\n");
    WriteWholeFile(root / "held" / "job.ps", needs);
    WriteWholeFile(root / "held" / "inner" / "job.ps", needs);
    WriteWholeFile(root / "bare" / "job.ps", needs);
    // Not named in the recursive run, so bare/job.ps must still lack Ambrel-Sans there; it counts
    // only once --fonts points to it.
    WriteWholeFile(root / "library" / "sans.pfa", "%!PS-AdobeFont-1.0: Ambrel-Sans 001.000\n");
    const std::string sep = separator;
    const std::string missing = "error: font Ambrel-Roman is needed but not supplied by the "
                                "job, its folders or the device (base35)\n";
    RunResult run = RunBuiltLumidex({"--check", "--recursive", "held", "bare"}, root);
    // Arguments keep their order, and within a folder its files come before its subfolders:
    // held/job.ps, held/sans.pfa, then Fonts and inner. The job in bare lacks both fonts, which
    // makes two findings but one document with errors.
    EXPECT_EQ(run.out,
              "held" + sep + "job.ps: ok\nheld" + sep +
                  "job.ps: note: font Ambrel-Roman is "
                  "supplied by held" +
                  sep + "Fonts" + sep + "roman.pfb\nheld" + sep +
                  "job.ps: note: font Ambrel-Sans is supplied by held" + sep + "sans.pfa\nheld" +
                  sep + "sans.pfa: skipped: font file\nheld" + sep + "Fonts" + sep +
                  "roman.pfb: skipped: font file\nheld" + sep + "inner" + sep + "job.ps: ok\nheld" +
                  sep + "inner" + sep + "job.ps: note: font Ambrel-Roman is supplied by held" +
                  sep + "Fonts" + sep + "roman.pfb\nheld" + sep + "inner" + sep +
                  "job.ps: note: font Ambrel-Sans is supplied by held" + sep + "sans.pfa\nbare" +
                  sep + "job.ps: " + missing + "bare" + sep + "job.ps: " +
                  "error: font Ambrel-Sans is needed but not supplied by the job, its folders or "
                  "the device (base35)\n"
                  "3 documents: 1 with errors, 0 with warnings, 2 skipped (2 findings); device: "
                  "base35\n");
    EXPECT_EQ(run.status, 1);
    // The Fonts folder supplies its parent without --recursive too; a shared library every job.
    EXPECT_EQ(RunBuiltLumidex({"--check", "held"}, root).status, 0);
    // The library supplies Ambrel-Sans only, so the job keeps its error for Ambrel-Roman. The
    // library's font file is not listed or counted as skipped.
    RunResult shared =
        RunBuiltLumidex({"--check", "--fonts", "library", "bare" + sep + "job.ps"}, root);
    EXPECT_EQ(shared.out, "bare" + sep + "job.ps: " + missing + "bare" + sep +
                              "job.ps: note: font Ambrel-Sans is supplied by library" + sep +
                              "sans.pfa\n1 document: 1 with errors, 0 with warnings, 0 skipped "
                              "(1 finding); device: base35\n");
}

// Reports that need nothing of the job go out as their files are read; one that waits for the
// folder's fonts holds back every later one, and the folder's font file found after them still
// supplies it (the thread-count test holds every count to one thread's output).
TEST(CheckEndToEnd, ReportsKeepTheListOrderAroundOneThatWaits) {
    TempFolder folder("check-order");
    std::string expected;
    const std::string at = folder.path.string() + separator;
    // Job 120 is the one that waits: 120 reports precede it and 179 jobs follow it, all of which
    // must come out behind it.
    for (int i = 0; i < 300; ++i) {
        char name[16];
        // Three padded digits make name order equal number order, so the expected text can be
        // built in the same loop; "d120.ps" and its NUL fit the 16 characters.
        std::snprintf(name, sizeof name, "d%03d.ps", i);
        const bool waits = i == 120;
        // Times-Roman is in the base fonts and never needs the folder; Ambrel-Sans is not, so that
        // job cannot be settled until the folder's font files are known.
        folder.Write(name, Document(waits ? "%%DocumentNeededFonts: Ambrel-Sans Times-Roman\n"
                                          : "%%DocumentNeededFonts: Times-Roman\n"));
        expected += at + name + ": ok\n";
        if (waits)
            expected += at + name + ": note: font Ambrel-Sans is supplied by " + at + "z.pfa\n";
    }
    // The name sorts after every job, so the font turns up last in the list.
    folder.Write("z.pfa", "%!PS-AdobeFont-1.0: Ambrel-Sans 001.000\n");
    expected += at + "z.pfa: skipped: font file\n300 documents: 0 with errors, 0 with warnings, "
                     "1 skipped (0 findings); device: base35\n";
    RunResult run = RunBuiltLumidex({"--check", "."}, folder.path);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 0);
}

TEST(CheckEndToEnd, RewrittenEpsLeavesTheServerLoop) {
    TempFolder folder("check-dotwell");
    const std::string eps =
        folder.Write("art.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n" + trailer);
    // One pass is enough here: in an EPS file a single line-screen block is already a warning,
    // while the plain document of the first test is warned about for being rewritten twice.
    Rewrite(eps, 1);
    RunResult run = RunBuiltLumidex({"--check", "art.eps"}, folder.path);
    EXPECT_EQ(run.out, "art.eps: warning: the EPS file holds a dotwell line-screen block, which "
                       "leaves the server loop: it changes the device for every later job\n"
                       "1 document: 0 with errors, 1 with warnings, 0 skipped (1 finding); "
                       "device: base35\n");
}

// The samples, one of each kind, hold no error on the base fonts; the one without structuring
// comments is said.
TEST(CheckEndToEnd, SamplesAreClean) {
    // Runs inside the samples folder itself and only reads there; no temporary copy is made.
    RunResult run = RunBuiltLumidex({"--check", "."}, samples);
    EXPECT_EQ(run.status, 0) << run.out;
    // The search text starts at the colon, so the number of samples may change, but exactly one of
    // them may have warnings: notes.ps, checked next.
    EXPECT_NE(run.out.find(": 0 with errors, 1 with warnings,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("notes.ps: warning: no structuring comments"), std::string::npos);
}

// Documents from real producers pass clean, the fonts they leave to the device aside.
TEST(CheckEndToEnd, RealProducersPassClean) {
    TempFolder folder("check-producers");
    // Two pages in two fonts. Helvetica is missing from the resident list below, so a converted
    // file that left it to the device would be reported as an error.
    const std::string program = folder.Write(
        "program.ps", "%!\n/Times-Roman findfont 12 scalefont setfont 72 72 moveto (One) show "
                      "showpage\n/Helvetica findfont 12 scalefont setfont 72 72 moveto (Two) show "
                      "showpage\n");
    std::vector<std::string> made;
    // Runs one producer and records its file in made only when it succeeded, so the check later
    // names just the files that exist. A tool that is not installed is passed over with a message.
    auto make = [&](const std::string& tool, const std::string& package,
                    const std::vector<std::string>& args, const std::string& name,
                    const std::string& input) {
        const std::string found = FindOnPath(tool);
        if (found.empty()) {
            std::cout << "skipping " << tool << ": install the Debian package " << package << "\n";
            return;
        }
        RunResult run = RunProgram(found, args, folder.path, 60, input);
        ASSERT_EQ(run.status, 0) << tool << run.err;
        // groff writes the document to its output, which is saved here under the given name; the
        // other tools are told the file name and write it themselves in the working directory.
        if (!run.out.empty()) WriteWholeFile(folder.path / name, run.out);
        made.push_back(name);
    };
    make("gs", "ghostscript",
         {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=ps2write", "-sOutputFile=ps2write.ps", program},
         "ps2write.ps", "");
    // An EPS file holds a single page, so the two-page program is stopped after its first.
    make("gs", "ghostscript",
         {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=eps2write", "-dLastPage=1",
          "-sOutputFile=eps2write.eps", program},
         "eps2write.eps", "");
    // Serves both text tools: for groff the markup switches to bold and starts a second page,
    // while enscript is given the same file as its text.
    const std::string text = folder.Write("text.txt", "Hello \\fBbold\\fP.\n.bp\nPage two.\n");
    make("groff", "groff-base", {"-Tps"}, "groff.ps", text);
    make("enscript", "enscript", {"-q", "-o", "enscript.ps", text}, "enscript.ps", "");
    // With nothing made there would be no file to check, so the test is reported as skipped, not
    // as passed.
    if (made.empty()) GTEST_SKIP() << "no producer installed";
    // The resident list for the fonts these documents leave to the device. The full path returned
    // here is also what the summary prints as the device.
    const std::string fonts =
        folder.Write("fonts", "Times-Roman\nTimes-Bold\nCourier\nCourier-Bold\n");
    std::vector<std::string> args = {"--check", "--resident", fonts};
    // The files are passed in the order they were made, and the expected lines below are built
    // from the same vector, so both orders agree whichever tools are installed.
    args.insert(args.end(), made.begin(), made.end());
    RunResult run = RunBuiltLumidex(args, folder.path);
    std::string expected;
    for (const std::string& name : made)
        expected += name + ": ok\n";
    expected +=
        std::to_string(made.size()) +
        " documents: 0 with errors, 0 with warnings, 0 skipped (0 findings); device: " + fonts +
        " (font list, 4 fonts)\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 0);
}

} // namespace
