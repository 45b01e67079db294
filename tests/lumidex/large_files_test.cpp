// The built lumidex binary on real sparse files past 2 GiB: every size the listing and the report
// print is the file's true 64-bit size, in the same columns as a small file's.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "program_texts.h"
#include "run_built_lumidex.h"
#include "support/packed_font.h"
#include "support/sparse_file.h"
#include "support/temp_folder.h"

namespace {

// The description column is 41 characters wide after a two-space gap, so "Big-Font" (8) gets 33
// trailing spaces. A description must not exceed 41 characters: the subtraction is unsigned and
// would wrap to a huge count.
std::string Padded(const std::string& description) {
    return "  " + description + std::string(41 - description.size(), ' ');
}

// One file to create and the two outputs expected for it. The size is the whole file's, head and
// tail included; what lies between them is left as a hole.
struct LargeFile {
    std::string name;
    std::string head;
    int64_t size;
    std::string tail;
    std::string listed; // the listing line
    std::string report; // the detail report, banner aside
};

// The type-specific lines come before the blank line and the document comments after it. Both must
// carry their own newlines, or be empty.
std::string Report(const std::string& name, const std::string& type, const std::string& lines,
                   const std::string& comments, int64_t length) {
    return "\nFileName    : " + name + "\nFileType    : " + type + "\n" + lines + "\n" + comments +
           "FileLength  : " + std::to_string(length) + "\n\n";
}

// The order is the byte order of the names, because the test joins the listing lines as they stand
// here. The packed font is written at 1.5 GiB, yet both outputs are expected to show twice that,
// 3221225472.
std::vector<LargeFile> LargeFiles() {
    const std::string exitServer = "%!PS-Adobe-3.0 ExitServer\n%%BeginExitServer: 0\n"
                                   "%%EndExitServer\n";
    const std::string font = FontSegment(1, "%!PS-AdobeFont-1.0: Big-Font 001.000\r"
                                            "/FontName /Big-Font def\rcurrentfile eexec\r") +
                             FontSegment(2, std::string(64, '\x5a'));
    // A binary section of 3 GiB whose data ends with a comment line that must stay unread.
    const std::string binaryHead = "%!PS-Adobe-3.0\n%%Title: Three GiB Of Binary\n"
                                   "%%BeginBinary: 3221225472\n";
    // The page count in the expected report shows that scanning resumed exactly where the binary
    // section ends.
    const std::string binaryAfter = "%%EndBinary\n%%Pages: 1\n";
    // The tail sits at the end of the file, so its first 26 bytes, the "For" line and its
    // newlines, are the last bytes of the declared 3 GiB.
    const std::string binaryTail = "\n%%For: inside the binary\n" + binaryAfter;
    // 70 bytes of head, 3221225472 of binary data and 23 after it make 3221225565. If the sum
    // differed from the declared count, the end comment would not follow the data directly.
    const int64_t binarySize =
        static_cast<int64_t>(binaryHead.size() + binaryAfter.size()) + 3 * GiB;
    const std::string binarySizeText = std::to_string(binarySize);
    return {
        {"big.pfb", font, 3 * GiB / 2, "",
         "----bf- 1.0 3221225472       big.pfb" + Padded("Big-Font"),
         Report("big.pfb", "Font - Packed IBM Format", "   FontName : Big-Font\n", "", 3 * GiB)},
        {"binary.ps", binaryHead, binarySize, binaryTail,
         "d------ 3.0 " + binarySizeText + "     binary.ps" + Padded("Three GiB Of Binary"),
         Report("binary.ps", "PostScript, Conforming", "",
                "Title       : Three GiB Of Binary\nPages       : 1\n", binarySize)},
        {"exitfont.ps", exitServer + "%%BeginFont: Big-Font\n", 3 * GiB, "",
         "-x---f- 3.0 3221225472   exitfont.ps" + Padded("Big-Font"),
         Report("exitfont.ps", "ExitServer - Font", "   FontName : Big-Font\n", "", 3 * GiB)},
        {"exitproc.ps", exitServer + "%%BeginProcSet: Big-Set 1 0\n", 3 * GiB, "",
         "-x----p 3.0 3221225472   exitproc.ps" + Padded("Big-Set 1 0"),
         Report("exitproc.ps", "ExitServer - ProcSet", "    ProcSet : Big-Set 1 0\n", "", 3 * GiB)},
        {"unknown3.dat", "plain text\n", 3 * GiB, "", "??????? ?.? 3221225472  unknown3.dat",
         Report("unknown3.dat", "Unknown", "", "", 3 * GiB)},
        {"unknown5.dat", "plain text\n", 5 * GiB, "", "??????? ?.? 5368709120  unknown5.dat",
         Report("unknown5.dat", "Unknown", "", "", 5 * GiB)},
    };
}

TEST(LargeFiles, ListingAndReportShowTrueSizes) {
    TempFolder folder("large");
    const std::vector<LargeFile> files = LargeFiles();
    for (const LargeFile& file : files)
        if (!WriteSparseFile((folder.path / file.name).string(), file.head, file.size, file.tail))
            GTEST_SKIP() << NoSparseFiles(folder.path.string());

    // Skipping the binary section reads 3 GiB of the hole: allow it the time.
    RunResult listing = RunProgram(LUMIDEX_EXE, {"."}, folder.path, 180);
    std::string lines;
    for (const LargeFile& file : files)
        lines += file.listed + "\n";
    // The file count is literal and must change with the table.
    EXPECT_EQ(listing.out, banner + "\nDirectory Of " + folder.path.string() + "\n\n" + lines +
                               "\t6 File(s).\n");
    // Each report comes from a separate run, with the same long limit since the binary section is
    // skipped again.
    for (const LargeFile& file : files) {
        RunResult report = RunProgram(LUMIDEX_EXE, {file.name}, folder.path, 180);
        EXPECT_EQ(report.out, banner + file.report) << file.name;
    }
}

} // namespace
