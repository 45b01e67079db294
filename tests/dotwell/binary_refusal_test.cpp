// Files whose bytes the rewrite would change besides their line ends are refused before anything
// changes: real packed fonts, a real binary EPS file with a TIFF preview, a real ImageMagick EPS
// file with a binary data section, and the comments that declare binary sections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dotwell/rewrite_in_place.h"
#include "support/find_on_path.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tests/dotwell/test_support.h"

namespace {

namespace fs = std::filesystem;

// Rewrites NAME in DIR and expects the refusal with WHAT, the file as it was, nothing beside it.
void expect_refused(const TempFolder& dir, const std::string& name, const std::string& what,
                    const std::vector<std::string>& options = {}) {
    const std::string before = ReadWholeFile(dir.PathOf(name));
    std::vector<std::string> args = {"-f", name};
    args.insert(args.end(), options.begin(), options.end());
    auto r = dotwell_test::run_dotwell(dir.path, args);
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err, "***** Warning: " + name + " " + what +
                         ": the rewrite would change its binary data. Nothing was changed.\n");
    EXPECT_TRUE(ReadWholeFile(dir.PathOf(name)) == before) << name;
    EXPECT_EQ(dotwell_test::list_dir(dir.path), std::vector<std::string>{name});
}

TEST(BinaryRefusal, RealPackedFont) {
    const fs::path folder = "/usr/share/fonts/X11/Type1";
    fs::path font;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".pfb" && entry.is_regular_file()) font = entry.path();
    if (font.empty())
        GTEST_SKIP() << "no .pfb fonts: install the Debian package gsfonts (fonts-urw-base35)";
    TempFolder dir{"dotwell"};
    dir.Write("font.pfb", ReadWholeFile(font.string()));
    expect_refused(dir, "font.pfb", "is a packed font (first bytes 80 01)", {"-s"});
}

TEST(BinaryRefusal, RealBinaryEpsWithATiffPreview) {
    if (FindOnPath("epstool").empty() || FindOnPath("gs").empty())
        GTEST_SKIP() << "epstool not found; install the Debian packages epstool and ghostscript";
    TempFolder dir{"dotwell"};
    TempFolder work{"dotwell"};
    work.Write("plain.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 20\n"
                            "newpath 0 0 moveto 20 20 lineto stroke\nshowpage\n");
    ASSERT_EQ(std::system(("epstool --quiet --add-tiff4-preview " + work.PathOf("plain.eps") + " " +
                           dir.PathOf("preview.eps") + " >/dev/null 2>&1")
                              .c_str()),
              0);
    expect_refused(dir, "preview.eps", "is a DOS binary EPS file (first bytes C5 D0 D3 C6)");
}

TEST(BinaryRefusal, RealImageMagickEpsWithBinaryData) {
    if (FindOnPath("convert").empty())
        GTEST_SKIP() << "convert not found; install the Debian package imagemagick";
    TempFolder dir{"dotwell"};
    if (std::system(
            ("convert -size 20x20 gradient: eps2:" + dir.PathOf("image.eps") + " >/dev/null 2>&1")
                .c_str()) != 0 ||
        !dotwell_test::exists(dir.PathOf("image.eps")))
        GTEST_SKIP() << "ImageMagick's policy does not let it write EPS files";
    const std::string bytes = ReadWholeFile(dir.PathOf("image.eps"));
    const size_t at = bytes.find("%%BeginData:");
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(bytes.find("Binary", at), std::string::npos);
    expect_refused(dir, "image.eps",
                   "holds a binary section (%%BeginData: ... Binary at byte " + std::to_string(at) +
                       ")");
}

// Where the comment stands decides: at a line's start in any block, of a file larger than the
// search's blocks; not inside a line; "%%BeginData:" only with "Binary" (in any case) on its line.
// A document whose comment at WHERE follows lines of text.
std::string text_up_to(size_t where) {
    std::string head = "%!PS\n";
    while (head.size() + 160 < where)
        head += "newpath 0 0 moveto 72 72 lineto stroke 0 0 moveto 72 72 lineto stroke\n";
    return head + "%" + std::string(where - head.size() - 2, 'x') + "\n";
}

TEST(BinaryRefusal, DeclaredSectionsAnywhereInTheFile) {
    struct Case {
        std::string text;
        std::string what; // "": rewritten
    };
    const Case cases[] = {
        {"%%BeginBinary: 4\n\x01\n\x02\x03\n%%EndBinary\n", "%%BeginBinary:"},
        {"%%BeginData: 4 BINARY Bytes\n\x01\n\x02\x03\n%%EndData\n", "%%BeginData: ... Binary"},
        {"%%BeginData: 4 Hex Bytes\n0a0b\n%%EndData\n", ""},
        {"% see %%BeginBinary: in the manual\n", ""},
    };
    // The search reads blocks of 1 MiB: a comment across the first edge, just after it, and in a
    // later block.
    const size_t mib = 1024 * 1024;
    for (size_t where : {size_t{5} + 10, mib - 5, mib + 3, 3 * mib + 50}) {
        for (const Case& c : cases) {
            TempFolder dir{"dotwell"};
            dir.Write("a.ps", text_up_to(where) + c.text + "showpage\n");
            if (c.what.empty()) {
                auto r = dotwell_test::run_dotwell(dir.path, {"-f", "a.ps"});
                EXPECT_EQ(r.status, 0) << r.err;
            } else {
                expect_refused(dir, "a.ps",
                               "holds a binary section (" + c.what + " at byte " +
                                   std::to_string(where) + ")");
            }
        }
    }
}

TEST(BinaryRefusal, FirstBytesThatAreText) {
    EXPECT_EQ(dotwell::binary_header_of("%!PS"), "");
    EXPECT_EQ(dotwell::binary_header_of("\x80"), "");
    EXPECT_EQ(dotwell::binary_header_of("\x80\x02"), "");
    EXPECT_EQ(dotwell::binary_header_of("\xc5\xd0\xd3"), "");
}

} // namespace
