// The built lumidex binary on the samples and on fixture folders: every mode, the listing
// line of every kind byte for byte, and the ways a walk ends.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "program_texts.h"
#include "run_built_lumidex.h"
#include "support/find_on_path.h"
#include "support/long_path.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

std::string Header(const std::string& path) {
    return "\nDirectory Of " + path + "\n\n";
}
std::string Count(int files) {
    return "\t" + std::to_string(files) + " File(s).\n";
}

const std::string samples = SAMPLES_DIR;
#ifdef _WIN32
const std::string separator = "\\"; // what the walker puts between a folder and a name
#else
const std::string separator = "/";
#endif

TEST(EndToEnd, HelpAndVersion) {
    for (const char* arg : {"?", "?x"}) {
        SCOPED_TRACE(arg);
        RunResult run = RunBuiltLumidex({arg, "ignored"}, samples);
        EXPECT_EQ(run.out, banner + usage);
        EXPECT_EQ(run.status, 0);
    }
    // --help goes on with the scripting modes, whose examples are their real output.
    const fs::path beside = fs::path(samples).parent_path();
    RunResult help = RunBuiltLumidex({"--help", "ignored"}, beside);
    EXPECT_TRUE(help.out.starts_with(banner + usage + "\nusage: lumidex --json")) << help.out;
    EXPECT_EQ(help.status, 0);
    const std::vector<std::vector<std::string>> examples = {
        {"--json", "samples/letter.ps"},
        {"--csv", "samples/chart.eps"},
        {"--recursive", "samples/press/*.eps"},
        {"--check", "samples/press/jobs/invite.ps"}};
    for (const std::vector<std::string>& example : examples) {
        SCOPED_TRACE(example[0]);
        const std::string shown =
            example[1].find('*') != std::string::npos ? "'" + example[1] + "'" : example[1];
        RunResult run = RunBuiltLumidex(example, beside);
#ifdef _WIN32
        // The walker joins a subfolder with the system's separator; the help shows the POSIX one.
        std::replace(run.out.begin(), run.out.end(), '\\', '/');
#endif
        EXPECT_NE(help.out.find("$ lumidex " + example[0] + " " + shown + "\n" + run.out),
                  std::string::npos);
    }
    EXPECT_EQ(RunBuiltLumidex({"--json", "--help"}, beside).out, help.out);
    RunResult version = RunBuiltLumidex({"--version"}, samples);
    EXPECT_EQ(version.out, "lumidex 1.00.4\n");
    EXPECT_EQ(version.status, 0);
}

// Every kind the tool tells apart, one line each, in byte order of the names.
TEST(EndToEnd, SamplesListingByteForByte) {
    const std::string expected =
        "??????? ?.?     1219    README.txt\n"
        "----bf- 1.0     4076    ambrel.pfb  AmbrelDemo-Regular                       \n"
        "?------ ?.?     1696  ambrel.t1asm  AmbrelDemo-Regular                       \n"
        "---e--- 3.0      392     chart.eps  Quarterly Chart, Ambrel Printing Works   \n"
        "-x---f- 3.0     2819   exitfont.ps  AmbrelDemo-Regular                       \n"
        "-x----p 3.0      311   exitproc.ps  Ambrel-CropMarks 1.0 0                   \n"
        "-x----- 3.0      245   exitserv.ps  Make Manual Feed Permanent               \n"
        "d------ 3.0      663     letter.ps  Letter to the Print Room                 \n"
        "l-j---- 1.0      180   linojob.jif  Job Number 4711     \n"
        "l------ 1.0      170    linojob.ps\n"
        "?------ ?.?      156      notes.ps  Quick Notes Without Structure            \n"
        "d------ 3.0      321      photo.ps  Gray Ramp Photo                          \n"
        "--q---- 3.0      322      query.ps  Printer Memory Query                     \n"
        "---eb-- ?.?        0   sealbin.eps\n";
    RunResult run =
        RunBuiltLumidex({"samples", "second-argument"}, fs::path(samples).parent_path());
    EXPECT_EQ(run.out, banner + Header("samples") + expected + Count(14));
    EXPECT_EQ(run.err, "lumidex: only the first argument is read; quote a pattern ('*.eps') or "
                       "use --json for several\n");
    EXPECT_EQ(run.status, 0);
}

TEST(EndToEnd, DetailReports) {
    struct Report {
        const char* file;
        const char* body;
    };
    const Report reports[] = {
        {"letter.ps", "FileType    : PostScript, Conforming\n\n"
                      "Title       : Letter to the Print Room\n"
                      "For         : Press Office\n"
                      "Creator     : Ambrel Write 2.1\n"
                      "CreationDate: Sat Dec 19 14:05:00 2026\n"
                      "Pages       : 2\n"
                      "FileLength  : 663\n\n"},
        // Query lines in code order, "?End" lines indented further, a blank after a bare
        // keyword.
        {"query.ps", "FileType    : Query\n"
                     "    %%?BeginQuery: ambrel-memory\n"
                     "        %%?EndQuery: unknown\n"
                     "    %%?BeginPrinterQuery \n"
                     "        %%?EndPrinterQuery: Unknown\n\n"
                     "Title       : Printer Memory Query\n"
                     "FileLength  : 322\n\n"},
        {"exitfont.ps", "FileType    : ExitServer - Font\n"
                        "   FontName : AmbrelDemo-Regular\n\n"
                        "Title       : Download AmbrelDemo-Regular\n"
                        "FileLength  : 2819\n\n"},
        {"exitproc.ps", "FileType    : ExitServer - ProcSet\n"
                        "    ProcSet : Ambrel-CropMarks 1.0 0\n\n"
                        "Title       : Download the Ambrel Crop Marks\n"
                        "FileLength  : 311\n\n"},
        {"ambrel.pfb", "FileType    : Font - Packed IBM Format\n"
                       "   FontName : AmbrelDemo-Regular\n\n"
                       "FileLength  : 4076\n\n"},
        {"linojob.ps", "FileType    : l------\n\n"
                       "Title       : Imagesetter Test Strip\n"
                       "FileLength  : 170\n\n"},
        {"linojob.jif", "FileType    : Linotype Job Ibformation File\n\nFileLength  : 180\n\n"},
        {"sealbin.eps", "FileType    : EPSF - Binary Format\n\nFileLength  : 0\n\n"},
        // The preview's four lines of 7 bytes count in the listing's size, not here.
        {"chart.eps", "FileType    : EPSF - ASCII Format\n\n"
                      "Title       : Quarterly Chart, Ambrel Printing Works\n"
                      "Creator     : Ambrel Draw 1.4\n"
                      "CreationDate: Sat Dec 19 09:30:00 2026\n"
                      "Pages       : 1\n"
                      "FileLength  : 364\n\n"},
        // The title inside the binary section is skipped.
        {"photo.ps", "FileType    : PostScript, Conforming\n\n"
                     "Title       : Gray Ramp Photo\n"
                     "Creator     : Ambrel Scan 3.0\n"
                     "Pages       : 1\n"
                     "FileLength  : 321\n\n"},
    };
    for (const Report& report : reports) {
        SCOPED_TRACE(report.file);
        RunResult run = RunBuiltLumidex({report.file}, samples);
        EXPECT_EQ(run.out, banner + "\nFileName    : " + report.file + "\n" + report.body);
        EXPECT_EQ(run.status, 0);
    }
}

const std::string letter = "%!PS-Adobe-2.0\n%%Title: Letter\n%%EndComments\nshowpage\n";

TEST(EndToEnd, CurrentDirectoryByDotOrNoArgument) {
    TempFolder folder("cwd");
    folder.Write("letter.ps", letter);
    const std::string line =
        "d------ 2.0       54     letter.ps  Letter" + std::string(35, ' ') + "\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"."}}) {
        RunResult run = RunBuiltLumidex(args, folder.path);
        EXPECT_EQ(run.out, banner + Header(folder.path.string()) + line + Count(1));
    }
}

TEST(EndToEnd, PatternsHiddenFilesAndSpecialFiles) {
    TempFolder folder("patterns");
    folder.Write("letter.ps", letter);
    folder.Write("notes.txt", "plain text\n");
    folder.Write(".hidden.ps", letter);
#ifdef _WIN32
    // Hidden is an attribute, as on DOS; a device is a name in every folder.
    ASSERT_TRUE(SetFileAttributesA(folder.PathOf(".hidden.ps").c_str(), FILE_ATTRIBUTE_HIDDEN));
    const std::string device = "NUL";
#else
    ASSERT_EQ(mkfifo((folder.path / "pipe.ps").c_str(), 0600), 0);
    const std::string device = "pipe.ps";
#endif
    chmod(folder.PathOf("notes.txt").c_str(), 0444);

    RunResult one = RunBuiltLumidex({"*.ps"}, folder.path);
    EXPECT_EQ(one.out, banner + Header("*.ps") + "d------ 2.0       54     letter.ps  Letter" +
                           std::string(35, ' ') + "\n" + Count(1));

    RunResult none = RunBuiltLumidex({"*.eps"}, folder.path);
    EXPECT_EQ(none.out, banner + Header("*.eps") + Count(0));
    RunResult missing = RunBuiltLumidex({"missing.ps"}, folder.path);
    EXPECT_EQ(missing.out, banner + Header("missing.ps") + Count(0));

    // Named explicitly, a hidden file is reported; the listing of its folder leaves it out,
    // and leaves out the FIFO without opening it. The read-only file is listed.
    RunResult hidden = RunBuiltLumidex({".hidden.ps"}, folder.path);
    EXPECT_EQ(hidden.out, banner +
                              "\nFileName    : .hidden.ps\nFileType    : PostScript, Conforming\n\n"
                              "Title       : Letter\nFileLength  : 54\n\n");
    RunResult all = RunBuiltLumidex({folder.path.string() + "/"}, folder.path);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, banner + Header(folder.path.string() + "/") +
                           "d------ 2.0       54     letter.ps  Letter" + std::string(35, ' ') +
                           "\n??????? ?.?       11     notes.txt\n" + Count(2));

    // A FIFO or device named explicitly is no regular file: the listing route, which finds
    // nothing, without opening it.
    RunResult pipe = RunBuiltLumidex({device}, folder.path);
    EXPECT_EQ(pipe.out, banner + Header(device) + Count(0));
    EXPECT_EQ(pipe.status, 0);
}

#ifdef _WIN32
// A file that the scanner cannot open: one held open by this process without sharing.
struct Unreadable {
    HANDLE held = INVALID_HANDLE_VALUE;
    ~Unreadable() {
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    }
};

bool MakeUnreadable(const fs::path& path, Unreadable& unreadable) {
    std::ofstream(path) << letter;
    unreadable.held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    return unreadable.held != INVALID_HANDLE_VALUE;
}
#else
struct Unreadable {};

// A file that the scanner cannot open: as root, a link to a kernel setting that no one may
// read; otherwise a file without read permission.
bool MakeUnreadable(const fs::path& path, Unreadable&) {
    if (geteuid() == 0) {
        std::error_code error;
        fs::create_symlink("/proc/sys/vm/drop_caches", path, error);
        if (error) return false;
    } else {
        std::ofstream(path) << letter;
        chmod(path.c_str(), 0);
    }
    return access(path.c_str(), R_OK) != 0 && fs::is_regular_file(path);
}
#endif

std::string CsvHeaderLine() {
    return "path,name,kind,type,flags,version,printed_size,length,title,for,creator,creation_date,"
           "pages,bounding_box,font_name,procset,job_number,error,reason,needed_fonts,supplied_"
           "fonts,language_level,hires_bounding_box,requested_fonts,fonts_incomplete,preview,"
           "document_kind,document_type,rewritten,wrapper\r\n";
}

TEST(EndToEnd, UnreadableFileEndsTheWalk) {
    TempFolder folder("unreadable");
    folder.Write("a.ps", letter);
    folder.Write("c.ps", letter);
    Unreadable unreadable;
    if (!MakeUnreadable(folder.path / "b.ps", unreadable))
        GTEST_SKIP() << "no way to make an unreadable file";
    RunResult run = RunBuiltLumidex({"."}, folder.path);
    const std::string dir = folder.path.string();
    EXPECT_EQ(run.out, banner + Header(dir) + "d------ 2.0       54          a.ps  Letter" +
                           std::string(35, ' ') + "\nFileOpenFailure; Opening New Job.\n" +
                           "Error Accessing \"" + dir + separator + "b.ps\"\n" + usage + Count(1));
    // Why, on the error stream, and the mode that goes on past the file.
    EXPECT_EQ(run.err, "lumidex: " + dir + separator +
                           "b.ps: Permission denied; the listing stops at this file: lumidex "
                           "--json lists past it\n");
    EXPECT_EQ(run.status, 0);

    RunResult report = RunBuiltLumidex({"b.ps"}, folder.path);
    EXPECT_EQ(report.out, banner + "FileOpenFailure; Opening New Job.\n" +
                              "Error Accessing \"b.ps\"\n" + usage);
    EXPECT_EQ(report.status, 0);
}

// The modes for scripts and the check give the system's reason beside the scanner's error, in
// their records and reports on standard output; nothing more is said on standard error.
TEST(EndToEnd, ReasonsOfAFileThatCannotBeRead) {
    TempFolder folder("reasons");
    Unreadable unreadable;
    if (!MakeUnreadable(folder.path / "b.ps", unreadable))
        GTEST_SKIP() << "no way to make an unreadable file";
    const struct {
        std::vector<std::string> args;
        std::string out; // standard output, whole
        int status;
    } cases[] = {
        {{"--json", "b.ps"},
         "{\"path\":\"b.ps\",\"name\":\"b.ps\",\"kind\":null,\"type\":null,\"flags\":null,"
         "\"version\":null,\"printed_size\":null,\"length\":null,\"title\":null,\"for\":null,"
         "\"creator\":null,\"creation_date\":null,\"pages\":null,\"bounding_box\":null,"
         "\"font_name\":null,\"procset\":null,\"job_number\":null,\"error\":\"FileOpenFailure; "
         "Opening New Job\",\"reason\":\"Permission denied\",\"needed_fonts\":null,"
         "\"supplied_fonts\":null,\"language_level\":null,\"hires_bounding_box\":null,"
         "\"requested_fonts\":null,\"fonts_incomplete\":null,\"preview\":null,"
         "\"document_kind\":null,\"document_type\":null,\"rewritten\":null,\"wrapper\":null}\n",
         1},
        {{"--csv", "b.ps"},
         CsvHeaderLine() + "b.ps,b.ps,,,,,,,,,,,,,,,,FileOpenFailure; Opening New Job,Permission "
                           "denied,,,,,,,,,,,\r\n",
         1},
        {{"--check", "b.ps"},
         "b.ps: error: cannot be read: Permission denied (FileOpenFailure; Opening New Job)\n"
         "1 document: 1 with errors, 0 with warnings, 0 skipped (1 finding); device: base35\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        RunResult run = RunBuiltLumidex(c.args, folder.path);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, c.status);
    }
}

// "-" is standard input in the records and the check, recorded and reported as "-".
TEST(EndToEnd, StandardInputAsAnOperand) {
    const fs::path letter = fs::path(samples) / "letter.ps";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string begins; // what standard output begins with
    } cases[] = {
        {{"--json", "-"}, 0, "{\"path\":\"-\",\"name\":\"-\",\"kind\":2,"},
        {{"--csv", "-"}, 0, "path,name,"},
        {{"--check", "--resident", "none", "-"}, 1, "-: error: font Times-Roman is needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        RunResult run = RunProgram(LUMIDEX_EXE, c.args, samples, 20, letter);
        EXPECT_TRUE(run.out.starts_with(c.begins)) << run.out;
        EXPECT_NE(run.out.find("Times-Roman"), std::string::npos) << run.out; // the file was read
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, c.status);
    }
    RunResult check =
        RunProgram(LUMIDEX_EXE, {"--check", "--resident", "none", "-"}, samples, 20, letter);
    EXPECT_TRUE(check.out.ends_with(
        "\n1 document: 1 with errors, 0 with warnings, 0 skipped (2 findings); device: none\n"))
        << check.out;
    RunResult csv = RunProgram(LUMIDEX_EXE, {"--csv", "-"}, samples, 20, letter);
    EXPECT_NE(csv.out.find("\r\n-,-,2,\"PostScript, Conforming\""), std::string::npos) << csv.out;
}

// The spreadsheet's CSV: a byte order mark, then the rows of plain --csv but for the fields
// that a spreadsheet would run as formulas.
TEST(EndToEnd, CsvForSpreadsheets) {
    TempFolder folder("excel");
    folder.Write("link.ps", "%!PS-Adobe-3.0\n%%Title: =HYPERLINK(\"http://x\",\"y\")\n"
                            "%%For: @me\n%%Creator: -2+3\n%%BoundingBox: 0 0 10 10\n");
    RunResult plain = RunBuiltLumidex({"--csv", "link.ps"}, folder.path);
    RunResult excel = RunBuiltLumidex({"--csv=excel", "link.ps"}, folder.path);
    EXPECT_TRUE(excel.out.starts_with("\xEF\xBB\xBFpath,name,kind,")) << excel.out;
    EXPECT_NE(plain.out.find(",\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",@me,-2+3,"),
              std::string::npos)
        << plain.out;
    EXPECT_NE(excel.out.find(",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",\"'@me\",\"'-2+3\","),
              std::string::npos)
        << excel.out;
    EXPECT_NE(excel.out.find(",0 0 10 10,"), std::string::npos); // as plain --csv writes it
    EXPECT_EQ(excel.status, 0);
    RunResult unknown = RunBuiltLumidex({"--csv=calc", "link.ps"}, folder.path);
    EXPECT_EQ(unknown.out, "");
    EXPECT_TRUE(unknown.err.starts_with("lumidex: unknown option --csv=calc\nusage:"));
    EXPECT_EQ(unknown.status, 2);
}

TEST(EndToEnd, TitlesJobNumbersAndBaseNames) {
    TempFolder folder("titles");
    const std::string long_title(50, 'T');
    folder.Write("long.ps", "%!PS-Adobe-2.0\n%%Title: " + long_title + "\n%%Title: Second\n");
    folder.Write("empty.ps", "%!PS-Adobe-2.0\n%%Title:\n");
    folder.Write("job.jif", "%>PS-Lino-1.0 JobInfo\n%LINOJobNumber: 12345678901\n");
    folder.Write("v.ps", "%!PS-Adobe-0.5\n%%Title: Old\n");
#ifndef _WIN32
    // A folder named like a DOS path holding a file with a backslash in its name: the base
    // name is the text after the "/", here Y\Z.PS.
    fs::create_directory(folder.path / "C:\\X");
    std::ofstream(folder.path / "C:\\X" / "Y\\Z.PS") << letter;
#endif

    RunResult run = RunBuiltLumidex({"."}, folder.path);
    EXPECT_EQ(run.out, banner + Header(folder.path.string()) +
                           "d------ 2.0       24      empty.ps  " + std::string(41, ' ') + "\n" +
                           "l-j---- 1.0       50       job.jif  Job Number 123456789\n" +
                           "d------ 2.0       91       long.ps  " + long_title.substr(0, 41) +
                           "\n" + "d------ ?.?       28          v.ps  Old" + std::string(38, ' ') +
                           "\n" + Count(4));

    RunResult report = RunBuiltLumidex({"long.ps"}, folder.path);
    EXPECT_NE(report.out.find("Title       : " + long_title + "\n"), std::string::npos);
    RunResult empty = RunBuiltLumidex({"empty.ps"}, folder.path);
    EXPECT_NE(empty.out.find("Title       : \nFileLength  : 24\n"), std::string::npos);

#ifndef _WIN32
    RunResult dos = RunBuiltLumidex({"C:\\X"}, folder.path);
    EXPECT_EQ(dos.out, banner + Header("C:\\X") + "d------ 2.0       54        Y\\Z.PS  Letter" +
                           std::string(35, ' ') + "\n" + Count(1));
#endif
}

TEST(EndToEnd, LongPathsAndMissingCurrentDirectory) {
    TempFolder folder("long");
    fs::path deep = folder.path;
#ifdef _WIN32
    const int levels = 12; // past the 260 characters of a path without the long-path prefix
#else
    const int levels = 6;
#endif
    for (int i = 0; i < levels; ++i)
        deep /= "a-rather-long-folder-name-" + std::to_string(i);
    CreateFolders(deep);
    WriteLongFile(deep / "letter.ps", letter);
    RunResult run = RunBuiltLumidex({deep.string()}, folder.path);
    EXPECT_EQ(run.out, banner + Header(deep.string()) +
                           "d------ 2.0       54     letter.ps  Letter" + std::string(35, ' ') +
                           "\n" + Count(1));
    RunResult report = RunBuiltLumidex({(deep / "letter.ps").string()}, folder.path);
    EXPECT_NE(report.out.find("FileName    : " + (deep / "letter.ps").string() + "\n"),
              std::string::npos);

#ifndef _WIN32 // Windows keeps a process's current directory from being removed
    // A current directory that no longer exists: one line naming the reason, nothing listed.
    fs::path gone = folder.path / "gone";
    fs::create_directory(gone);
    RunResult orphan = RunProgram("/bin/sh",
                                  {"-c", "cd '" + gone.string() + "' && rmdir '" + gone.string() +
                                             "' && exec '" LUMIDEX_EXE "'"},
                                  folder.path);
    EXPECT_EQ(orphan.out,
              banner + "Cannot read the current directory: No such file or directory\n");
    EXPECT_EQ(orphan.status, 0);
#endif
}

// The committed packed font is exactly what its readable source assembles to.
TEST(Samples, PackedFontIsItsSourceAssembled) {
    std::string t1asm = FindOnPath("t1asm");
    if (t1asm.empty()) GTEST_SKIP() << "install the Debian package t1utils";
    TempFolder folder("t1asm");
    RunResult run = RunProgram(t1asm, {"-b", samples + "/ambrel.t1asm", "ambrel.pfb"}, folder.path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(folder.path / "ambrel.pfb"), ReadWholeFile(samples + "/ambrel.pfb"));
}

} // namespace
