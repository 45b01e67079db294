// Ghostscript as a job server, the output device: the rewritten file runs, times every page and
// keeps its screen for the next job; -s removes the control-D job ends that would cut a document.
#include <gtest/gtest.h>

#include "support/find_on_path.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

const std::string two_pages = "%!PS-Adobe-3.0\n"
                              "%%Pages: 2\n"
                              "%%Page: 1 1\n"
                              "/Helvetica findfont 24 scalefont setfont\n"
                              "72 600 moveto (First page) show\n"
                              "showpage\n"
                              "%%Page: 2 2\n"
                              "save\n"
                              "/Helvetica findfont 24 scalefont setfont\n"
                              "72 600 moveto (Second page) show\n"
                              "showpage\n"
                              "restore\n"
                              "%%EOF\n";

class Ghostscript : public testing::Test {
  protected:
    void SetUp() override {
        gs = FindOnPath("gs");
        if (gs.empty()) GTEST_SKIP() << "gs not found; install the Debian package ghostscript";
    }

    // Runs gs as a job server over STDIN_BYTES with the given device options.
    dotwell_test::RunResult run_gs(const std::string& stdin_bytes,
                                   const std::vector<std::string>& device) {
        dir.Write("gs-input", stdin_bytes);
        std::vector<std::string> args = {"gs",          "-q",          "-dBATCH",
                                         "-dNOPAUSE",   "-dJOBSERVER", "-sPAPERSIZE=letter",
                                         "-dFIXEDMEDIA"};
        args.insert(args.end(), device.begin(), device.end());
        args.push_back("-");
        return dotwell_test::run_command(gs, args, dir.path, {}, dir.PathOf("gs-input"));
    }

    std::string rewrite(const std::string& input, const std::vector<std::string>& options) {
        dir.Write("doc.ps", input);
        std::vector<std::string> args = {"-f", "doc.ps"};
        args.insert(args.end(), options.begin(), options.end());
        auto r = dotwell_test::run_dotwell(dir.path, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadWholeFile(dir.PathOf("doc.ps"));
    }

    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    std::string gs;
    TempFolder dir{"dotwell"};
};

TEST_F(Ghostscript, TimedPagesRunAndTheScreenOutlivesTheJob) {
    const std::string rewritten = rewrite(two_pages, {"-l", "133", "-t"});

    auto text = run_gs(rewritten, {"-sDEVICE=txtwrite", "-o", "-"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err.find("Error"), std::string::npos) << text.err;
    EXPECT_EQ(count(text.out, "execution time ="), 2u) << text.out;
    EXPECT_EQ(count(text.out, "seconds"), 2u) << text.out;
    EXPECT_EQ(count(text.out, "First page"), 1u);
    EXPECT_EQ(count(text.out, "Second page"), 1u);

    // The query runs in the job after the control-D line: only a screen installed outside the
    // job's save level is still 133 there.
    const std::string query = "\x04\ncurrentscreen pop pop ==\n";
    auto next_job = run_gs(rewritten + query, {"-dNODISPLAY"});
    EXPECT_EQ(next_job.status, 0) << next_job.err;
    EXPECT_NE(next_job.out.find("133"), std::string::npos) << next_job.out;

    auto plain = run_gs(rewrite(two_pages, {"-t"}) + query, {"-dNODISPLAY"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("133"), std::string::npos) << plain.out;
}

TEST_F(Ghostscript, StrippingControlDKeepsTheDocumentOneJob) {
    const std::string document = "%!PS-Adobe-3.0\n"
                                 "/greet { (defined before the control-D line) = } def\n"
                                 "\x04\n"
                                 "greet\n";
    auto kept = run_gs(rewrite(document, {}), {"-dNODISPLAY"});
    EXPECT_NE(kept.status, 0);
    EXPECT_NE((kept.out + kept.err).find("undefined"), std::string::npos);

    auto stripped = run_gs(rewrite(document, {"-s"}), {"-dNODISPLAY"});
    EXPECT_EQ(stripped.status, 0) << stripped.out << stripped.err;
    EXPECT_NE(stripped.out.find("defined before the control-D line"), std::string::npos);
}

// -s takes only the control-D bytes at a line's start: a PC driver's header line after its
// control-D stays the job's first line, and a classic Mac file (CR line ends, so one DOS line)
// keeps everything after its leading control-D.
TEST_F(Ghostscript, ControlDAtALineStartGoesAndTheLineStays) {
    const std::string pc_driver = "\x04%!PS-Adobe-3.0\n(from the PC driver) =\n";
    const std::string pc = rewrite(pc_driver, {"-s"});
    EXPECT_EQ(pc, dotwell_test::head_bytes + "%!PS-Adobe-3.0\r\n(from the PC driver) =\r\n");
    auto pc_run = run_gs(pc, {"-dNODISPLAY"});
    EXPECT_EQ(pc_run.status, 0) << pc_run.err;
    EXPECT_NE(pc_run.out.find("from the PC driver"), std::string::npos) << pc_run.out;

    std::string mac = "\x04%!PS-Adobe-3.0\r/greet { (from the Mac) = } def\r";
    while (mac.size() < 2000)
        mac += "% a comment line of the document's prolog, long enough to pass 511 bytes\r";
    mac += "1 2 add pop greet\r";
    const std::string rewritten = rewrite(mac, {"-s"});
    EXPECT_EQ(rewritten, dotwell_test::head_bytes + mac.substr(1));
    auto mac_run = run_gs(rewritten, {"-dNODISPLAY"});
    EXPECT_EQ(mac_run.status, 0) << mac_run.err;
    EXPECT_EQ((mac_run.out + mac_run.err).find("Error"), std::string::npos) << mac_run.out;
    EXPECT_NE(mac_run.out.find("from the Mac"), std::string::npos) << mac_run.out;
}

} // namespace
