// The built lumidex --sheet on a fixture folder, on every platform: a card per file in listing
// order, the check's status and summary, texts from files shown as text, the sheet replaced
// whole (no temporary file left beside it), and the errors that end a run before or after it.
#include <filesystem>
#include <gtest/gtest.h>

#include "run_built_lumidex.h"
#include "support/find_on_path.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// The search resumes one byte past the start of each match, not past its end, so overlapping
// matches count: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Each file feeds different checks: a.eps has a title with markup and a byte that is not UTF-8,
// b.ps needs a font that no file here supplies, and c.pfa is a font, which gets a card but is left
// out of the "2 documents" of the summary.
void WriteJob(const TempFolder& folder) {
    folder.Write("a.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                          "%%Title: <script>alert(1)</script> caf\xE9\n%%EndComments\n"
                          "%%Trailer\n%%EOF\n");
    folder.Write("b.ps", "%!PS-Adobe-3.0\n%%DocumentNeededFonts: Lost-Font\n%%EndComments\n"
                         "%%Page: 1 1\n%%Trailer\n%%EOF\n");
    folder.Write("c.pfa", "%!PS-AdobeFont-1.0: Ambrel-Sans 001.000\n/FontName /Ambrel-Sans "
                          "def\ncurrentfile eexec\n");
}

TEST(Sheet, HoldsACardPerFileAndEndsWithTheChecksStatus) {
    TempFolder job("sheet-job");
    WriteJob(job);
    // The sheet gets a folder of its own, so the second run does not list it as part of the job
    // and the file count at the end sees only what the runs left.
    TempFolder out("sheet-out");
    const std::string sheet = out.PathOf("job.html");
    const RunResult check = RunBuiltLumidex({"--check", job.path.string()}, out.path);
    for (int run = 0; run < 2; ++run) { // the second replaces the first
        const RunResult made = RunBuiltLumidex({"--sheet", sheet, job.path.string()}, out.path);
        EXPECT_EQ(made.status, 1) << made.err;
        EXPECT_EQ(made.status, check.status);
        // Cuts from the last "2 documents" to the end of the output. If the check never prints it,
        // rfind gives npos and substr throws, which fails the test.
        const std::string summary = check.out.substr(check.out.rfind("2 documents"));
        // Line breaks are taken out of both sides, so only the words are compared, not where lines
        // end.
        EXPECT_EQ(WithoutLineBreaks(made.out), WithoutLineBreaks(sheet + ": " + summary));
    }
    const std::string html = ReadWholeFile(sheet);
    EXPECT_EQ(Count(html, "<article"), 3u);
    EXPECT_LT(html.find("a.eps"), html.find("b.ps"));
    EXPECT_LT(html.find("b.ps"), html.find("c.pfa"));
    // The tag is searched without its closing bracket, so one with attributes would count as well.
    // Zero also means that the sheet has no script element of its own.
    EXPECT_EQ(Count(html, "<script"), 0u);
    // The title's single byte E9 comes out as the two UTF-8 bytes C3 A9.
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; caf\xC3\xA9"), std::string::npos);
    EXPECT_NE(html.find("data-check=\"font-missing\""), std::string::npos);
    EXPECT_NE(html.find("class=\"missing\">Lost-Font<"), std::string::npos);
    EXPECT_NE(html.find("class=\"card skipped small\""), std::string::npos);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out.path)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "a temporary file was left beside the sheet";
}

TEST(Sheet, RefusesJsonAndAMissingNameAndSaysWhyItCannotWrite) {
    TempFolder job("sheet-job");
    WriteJob(job);
    // Three usage errors: an option that does not go with --sheet, no sheet name at all, and an
    // empty name after the equals sign.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--sheet", "x.html", "--json", "."},
          std::vector<std::string>{"--sheet"}, std::vector<std::string>{"--sheet="}}) {
        const RunResult run = RunBuiltLumidex(args, job.path);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    }
    // The parent folder does not exist, so the sheet cannot be created. The status is 2, as for a
    // usage error, but the message gives the system's reason.
    const std::string lost = (job.path / "no-such-folder" / "job.html").string();
    const RunResult run = RunBuiltLumidex({"--sheet", lost, "."}, job.path);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write the sheet: No such file or directory"), std::string::npos)
        << run.err;
    // Here --help stands where the sheet's name would go, yet it still asks for help: status 0,
    // with the text on standard output.
    const RunResult help = RunBuiltLumidex({"--sheet", "--help"}, job.path);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--sheet SHEET.html"), std::string::npos);
}

// The platform's renderer started on a real file: a thumbnail where Ghostscript is on PATH
// (gswin64c on Windows), the placeholder's reason otherwise.
TEST(Sheet, DrawsThumbnailsWithThePlatformsGhostscript) {
#ifdef _WIN32
    const std::string renderer = "gswin64c";
#else
    const std::string renderer = "gs";
#endif
    if (FindOnPath(renderer).empty())
        GTEST_SKIP() << renderer << " is not on PATH: install Ghostscript to draw thumbnails";
    TempFolder job("sheet-job");
    job.Write("box.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n"
                         "0 0 100 50 rectfill\n%%Trailer\n%%EOF\n");
    // Both names are relative and resolve against job.path, the folder the child starts in, which
    // is why the sheet is read back from there.
    const RunResult made = RunBuiltLumidex({"--sheet", "sheet.html", "box.eps"}, job.path);
    EXPECT_EQ(made.status, 0) << made.err;
    const std::string html = ReadWholeFile(job.path / "sheet.html");
    // The 100 by 50 bounding box is shown at 200 by 100, keeping its 2 to 1 shape. Being one
    // search string, this also fixes the order of the attributes.
    EXPECT_NE(html.find("width=\"200\" height=\"100\" src=\"data:image/png;base64,iVBORw0KGgo"),
              std::string::npos);
}

} // namespace
