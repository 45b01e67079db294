// The scanner over files no one here wrote: documents that Ghostscript writes (ps2write,
// eps2write) and the packed Type 1 fonts of Debian's fonts-urw-base35 (gsfonts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "job/scanner.h"
#include "job/tokenizer.h"
#include "job_fixtures.h"
#include "support/find_on_path.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace fs = std::filesystem;

namespace {

class ScannerRealFiles : public JobSettingsTest {};

TEST_F(ScannerRealFiles, DocumentsWrittenByGhostscript) {
    if (FindOnPath("gs").empty())
        GTEST_SKIP() << "gs not found: install the Debian package ghostscript";
    TempFolder folder;
    const std::string source =
        folder.Write("in.ps", "%!PS\n/Times-Roman findfont 24 scalefont setfont\n"
                              "72 720 moveto (Hello) show 72 680 moveto (World) show showpage\n");
    const struct {
        const char* device;
        FileKind kind;
    } cases[] = {{"ps2write", KindConformingPostScript}, {"eps2write", KindAsciiEps}};
    for (const auto& c : cases) {
        const std::string output = folder.PathOf(std::string("out.") + c.device);
        const std::string command =
            "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=" + std::string(c.device) +
            " -sOutputFile=" + output + " " + source + " >/dev/null 2>&1";
        // A failed conversion must stop the test here, since the checks below need the output
        // file.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string bytes = ReadWholeFile(output);

        Job* job = ScanJob(output.c_str());
        ASSERT_NE(job, nullptr) << c.device;
        auto* file = static_cast<FileEntry*>(ListNth(&job->finishedFiles, 0));
        EXPECT_EQ(file->kind, c.kind) << c.device;
        EXPECT_EQ(file->countedSize, static_cast<int32_t>(bytes.size())) << c.device;
        EXPECT_EQ(job->printedSize, file->countedSize) << c.device;
        // A set, because a code may occur on several lines; count below is then 1 for present and
        // 0 for absent, whatever the number of records.
        std::set<int> codes;
        for (ListNode* n = ListNth(&job->comments, 0); n; n = ListNext(&job->comments, n)) {
            const auto* record = static_cast<CommentRecord*>(n);
            codes.insert(record->code);
            // Each record is the line found at its position in the file.
            ASSERT_LE(static_cast<size_t>(record->position) + record->length, bytes.size());
            // The third argument is read up to its terminating null, so this also fails when the
            // record's text is longer or shorter than its length field says.
            EXPECT_EQ(bytes.compare(static_cast<size_t>(record->position),
                                    static_cast<size_t>(record->length), record->text),
                      0)
                << record->text;
            if (record->code == KeywordCreator) {
                // GetRestOfLine reads what TokenizeComment has just put into the shared token
                // buffer, so this call must come first and succeed.
                ASSERT_NE(TokenizeComment(&tokenBuffer, record->text, record->length), nullptr);
                EXPECT_NE(std::strstr(GetRestOfLine(&tokenBuffer), "Ghostscript"), nullptr);
            }
        }
        for (KeywordCode code :
             {KeywordCreator, KeywordCreationDate, KeywordBoundingBox, KeywordPages,
              KeywordEndComments, KeywordEndProlog, KeywordTrailer, KeywordEOF})
            EXPECT_EQ(codes.count(code), 1u) << c.device << " lacks code " << code;
        DestroyJob(job);
    }
}

TEST_F(ScannerRealFiles, PackedFontsOfTheUrwBaseFonts) {
    const fs::path folder = "/usr/share/fonts/X11/Type1";
    std::vector<fs::path> fonts;
    if (fs::is_directory(folder))
        // A link to a font counts as the font; a dangling link or a link to a folder is no font.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".pfb" && entry.is_regular_file())
                fonts.push_back(entry.path());
    if (fonts.empty())
        GTEST_SKIP() << "no .pfb fonts: install the Debian package gsfonts (fonts-urw-base35)";
    for (const fs::path& font : fonts) {
        const std::string bytes = ReadWholeFile(font.string());
        const size_t key = bytes.find("/FontName /");
        ASSERT_NE(key, std::string::npos) << font;
        // The searched text is 11 characters long, slash included, so this is the first letter of
        // the name. From "/FontName /Foo def" the next line takes Foo, up to the blank.
        const size_t start = key + 11;
        const std::string name = bytes.substr(start, bytes.find_first_of(" \t\r\n", start) - start);

        Job* job = ScanJob(font.string().c_str());
        ASSERT_NE(job, nullptr) << font;
        auto* file = static_cast<FileEntry*>(ListNth(&job->finishedFiles, 0));
        EXPECT_EQ(file->kind, KindPackedFont) << font;
        // A packed font counts at twice its size on disk: a file of 50000 bytes gives 100000.
        EXPECT_EQ(file->countedSize, static_cast<int32_t>(2 * bytes.size())) << font;
        ASSERT_NE(file->fontName, nullptr) << font;
        EXPECT_EQ(std::string(file->fontName), name) << font;
        EXPECT_EQ(ListCount(&job->comments), 0) << font;
        DestroyJob(job);
    }
}

} // namespace
