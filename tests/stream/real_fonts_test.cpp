// Real fonts no one here wrote: every packed font of Debian's URW base fonts (gsfonts) opens as
// a packed font with its own name and version, and its binary segments read as the same
// hexadecimal text that t1ascii (t1utils) prints, line breaks aside.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "stream/font_stream.h"
#include "stream/ps_stream.h"
#include "support/find_on_path.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> packed_fonts() {
    std::vector<fs::path> fonts;
    for (const char* folder : {"/usr/share/fonts/type1/gsfonts",
                               "/usr/share/fonts/type1/urw-base35", "/usr/share/fonts/X11/Type1"}) {
        std::error_code error;
        // A link to a font counts as the font; a dangling link or a link to a folder is no font.
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == ".pfb" && entry.is_regular_file(error))
                fonts.push_back(entry.path());
    }
    return fonts;
}

std::string t1ascii_of(const fs::path& font) {
    std::string command = "t1ascii '" + font.string() + "'";
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;)
        text.append(block, n);
    pclose(pipe);
    return text;
}

// The word after "/FontName /" in the font's own text.
std::string declared_name(const std::string& ascii) {
    size_t key = ascii.find("/FontName /");
    if (key == std::string::npos) return {};
    size_t from = key + 11;
    return ascii.substr(from, ascii.find_first_of(" \t\r\n", from) - from);
}

TEST(RealFonts, EveryPackedFontReadsAsT1asciiPrintsIt) {
    if (FindOnPath("t1ascii").empty())
        GTEST_SKIP() << "t1ascii not found: install Debian package t1utils";
    std::vector<fs::path> fonts = packed_fonts();
    if (fonts.empty()) GTEST_SKIP() << "no .pfb fonts found: install Debian package gsfonts";
    for (const fs::path& font : fonts) {
        SCOPED_TRACE(font.string());
        std::string ascii = t1ascii_of(font);
        ASSERT_FALSE(ascii.empty());
        Stream* stream = ps_open(font.string().c_str());
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ps_kind(stream), KindPackedFont);
        // The header line names the version and the font: "%!PS-AdobeFont-1.0: Name 1.00".
        int major = -1, minor = -1;
        char header_name[256] = {};
        ASSERT_EQ(
            std::sscanf(ascii.c_str(), "%%!PS-AdobeFont-%d.%d: %255s", &major, &minor, header_name),
            3);
        EXPECT_EQ(ps_major(stream), major);
        EXPECT_EQ(ps_minor(stream), minor);
        const char* name = font_lookup_name(stream);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name, declared_name(ascii));
        EXPECT_STREQ(name, header_name);
        std::string text;
        char line[256];
        for (int16_t n; (n = stream_read(line, 1, 256, stream)) > 0;)
            text.append(line, static_cast<size_t>(n));
        EXPECT_EQ(WithoutLineBreaks(text), WithoutLineBreaks(ascii));
        stream_close(stream);
    }
}

} // namespace
