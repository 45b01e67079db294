// lumidex on files no one here wrote: the PostScript files that Debian's ghostscript ships,
// the Type 1 fonts of gsfonts, and documents written by Ghostscript's own PostScript and EPS
// writers. The kind must agree with file (libmagic) and the title and font name with exiftool
// wherever both have a notion of them.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

#include "run_built_lumidex.h"
#include "support/find_on_path.h"
#include "support/skip_on_windows.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The kinds that both lumidex and file can name.
enum class Kind { None, NonConforming, Conforming, Eps, Query, ExitServer, DosEps, Type1Font };

Kind KindOfFlags(const std::string& flags) {
    static const std::map<std::string, Kind> kinds = {
        {"?------", Kind::NonConforming}, {"d------", Kind::Conforming},
        {"---e---", Kind::Eps},           {"--q----", Kind::Query},
        {"-x-----", Kind::ExitServer},    {"-x---f-", Kind::ExitServer},
        {"-x----p", Kind::ExitServer},    {"---eb--", Kind::DosEps},
        {"----bf-", Kind::Type1Font},
    };
    auto found = kinds.find(flags);
    return found == kinds.end() ? Kind::None : found->second;
}

// file's wording. A Type 1 font in ASCII ("font text") begins with "%!" and is a
// non-conforming document to lumidex, which has a font kind for the packed form only.
Kind KindOfMagic(const std::string& text) {
    if (text.find("PostScript Type 1 font program data") != std::string::npos)
        return Kind::Type1Font;
    if (text.find("DOS EPS Binary File") != std::string::npos) return Kind::DosEps;
    if (text.find("PostScript Type 1 font text") != std::string::npos) return Kind::None;
    if (text.find("conforming DSC") != std::string::npos) {
        if (text.find("type EPS") != std::string::npos) return Kind::Eps;
        if (text.find("type Query") != std::string::npos) return Kind::Query;
        if (text.find("type ExitServer") != std::string::npos) return Kind::ExitServer;
        return Kind::Conforming;
    }
    if (text.find("PostScript document text") != std::string::npos) return Kind::NonConforming;
    return Kind::None;
}

struct Listed {
    std::string flags;
    std::string description; // without the padding
};

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The listing of a pattern, by base name; fails the test on an error line.
std::map<std::string, Listed> ListPattern(const std::string& pattern, std::size_t expected) {
    RunResult run = RunBuiltLumidex({pattern}, "/");
    EXPECT_EQ(run.out.find("Error Accessing"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\t" + std::to_string(expected) + " File(s).\n"), std::string::npos)
        << pattern << "\n"
        << run.out;
    std::map<std::string, Listed> listed;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 8 || line[7] != ' ' || line.starts_with("Directory")) continue;
        std::istringstream fields(line);
        std::string flags, version, size, name;
        fields >> flags >> version >> size >> name;
        std::size_t rest = line.find(' ' + name) + 1 + name.size();
        std::string description = rest + 2 <= line.size() ? line.substr(rest + 2) : "";
        listed[name] = {flags, TrimRight(description)};
    }
    return listed;
}

// One tab-separated answer line per file, in the order given: name, then the fields.
std::map<std::string, std::vector<std::string>> AskPerFile(const std::string& program,
                                                           std::vector<std::string> args,
                                                           const std::vector<fs::path>& files) {
    for (const fs::path& file : files)
        args.push_back(file.string());
    RunResult run = RunProgram(program, args, "/", 120);
    std::map<std::string, std::vector<std::string>> answers;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        if (fields.empty()) continue;
        std::string name = fs::path(fields[0]).filename().string();
        fields.erase(fields.begin());
        answers[name] = fields;
    }
    return answers;
}

struct Witnesses {
    std::string file;
    std::string exiftool;
};

Witnesses FindWitnesses() {
    return {FindOnPath("file"), FindOnPath("exiftool")};
}

// After the listing itself has been checked, a missing witness skips the rest with its package.
#define SKIP_FOR_MISSING_WITNESSES(witnesses)                                                      \
    do {                                                                                           \
        if ((witnesses).file.empty()) GTEST_SKIP() << "install the Debian package file";           \
        if ((witnesses).exiftool.empty())                                                          \
            GTEST_SKIP() << "install the Debian package libimage-exiftool-perl";                   \
    } while (false)

// Lists each folder's files with the given extension and compares with the witnesses.
void CompareFolder(const fs::path& folder, const std::string& extension,
                   const Witnesses& witnesses) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension &&
            !entry.path().filename().string().starts_with("."))
            files.push_back(entry.path());
    if (files.empty()) return;
    std::sort(files.begin(), files.end());
    SCOPED_TRACE(folder.string() + "/*" + extension);

    std::map<std::string, Listed> listed =
        ListPattern((folder / ("*" + extension)).string(), files.size());
    ASSERT_EQ(listed.size(), files.size());

    if (!witnesses.file.empty()) {
        // -L: a font folder may hold links to fonts elsewhere (fonts-lmodern puts its fonts there
        // so).
        auto magic = AskPerFile(witnesses.file, {"-L", "-N", "-F", "\t"}, files);
        for (const auto& [name, fields] : magic) {
            Kind theirs = KindOfMagic(fields.empty() ? "" : fields[0]);
            Kind ours = KindOfFlags(listed[name].flags);
            if (theirs == Kind::None && ours == Kind::NonConforming &&
                fields[0].find("font text") != std::string::npos)
                continue;
            EXPECT_EQ(static_cast<int>(ours), static_cast<int>(theirs))
                << name << ": lumidex " << listed[name].flags << ", file: " << fields[0];
        }
    }
    if (!witnesses.exiftool.empty()) {
        auto tags =
            AskPerFile(witnesses.exiftool,
                       {"-q", "-T", "-Directory", "-FileName", "-Title", "-FontName"}, files);
        for (const auto& [directory, fields] : tags) {
            (void)directory;
            if (fields.size() < 3) continue;
            const std::string& name = fields[0];
            const Listed& ours = listed[name];
            Kind kind = KindOfFlags(ours.flags);
            bool titled = kind == Kind::NonConforming || kind == Kind::Conforming ||
                          kind == Kind::Eps || kind == Kind::Query || ours.flags == "-x-----";
            if (titled && fields[1] != "-") {
                EXPECT_EQ(ours.description, TrimRight(fields[1].substr(0, 41))) << name;
            }
            if (kind == Kind::Type1Font && fields[2] != "-") {
                EXPECT_EQ(ours.description, fields[2].substr(0, 41)) << name;
            }
        }
    }
}

TEST(RealFiles, GhostscriptShippedPostScript) {
    std::vector<fs::path> roots;
    if (fs::is_directory("/usr/share/ghostscript")) roots.push_back("/usr/share/ghostscript");
    if (roots.empty()) GTEST_SKIP() << "install the Debian package ghostscript";
    Witnesses witnesses = FindWitnesses();
    std::set<fs::path> folders;
    for (const fs::path& root : roots)
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() &&
                (entry.path().extension() == ".ps" || entry.path().extension() == ".eps"))
                folders.insert(entry.path().parent_path());
    ASSERT_FALSE(folders.empty());
    for (const fs::path& folder : folders) {
        CompareFolder(folder, ".ps", witnesses);
        CompareFolder(folder, ".eps", witnesses);
    }
    SKIP_FOR_MISSING_WITNESSES(witnesses);
}

TEST(RealFiles, GsfontsTypeOneFonts) {
    const fs::path folder = "/usr/share/fonts/X11/Type1";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "install the Debian package gsfonts";
    Witnesses witnesses = FindWitnesses();
    CompareFolder(folder, ".pfb", witnesses);
    if (fs::is_directory("/usr/share/fonts/type1/urw-base35"))
        CompareFolder("/usr/share/fonts/type1/urw-base35", ".t1", witnesses);
    SKIP_FOR_MISSING_WITNESSES(witnesses);
}

// Links in a font folder: a link to a font is listed and described as the font it points to; a
// dangling link and a link to a folder are not listed.
TEST(RealFiles, LinksInAFontFolder) {
    SKIP_ON_WINDOWS("symbolic links to the fonts of the system");
    const fs::path fonts = "/usr/share/fonts/X11/Type1";
    if (!fs::is_directory(fonts)) GTEST_SKIP() << "install the Debian package gsfonts";
    TempFolder folder("font-links");
    int linked = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fonts))
        if (linked < 3 && entry.is_regular_file() && entry.path().extension() == ".pfb") {
            fs::create_symlink(entry.path(), folder.path / entry.path().filename());
            ++linked;
        }
    if (linked == 0) GTEST_SKIP() << "no .pfb fonts: install the Debian package gsfonts";
    fs::create_symlink(folder.path / "gone.pfb", folder.path / "dangling.pfb");
    fs::create_directory(folder.path / "sub");
    fs::create_symlink(folder.path / "sub", folder.path / "folder.pfb");
    Witnesses witnesses = FindWitnesses();
    CompareFolder(folder.path, ".pfb", witnesses);
    SKIP_FOR_MISSING_WITNESSES(witnesses);
}

// Documents and EPS files that Ghostscript writes from our samples: its own DSC output.
TEST(RealFiles, GhostscriptWrittenDocuments) {
    std::string gs = FindOnPath("gs");
    if (gs.empty()) GTEST_SKIP() << "install the Debian package ghostscript";
    TempFolder folder("gs-written");
    for (const char* sample : {"letter.ps", "chart.eps", "photo.ps", "notes.ps"}) {
        std::string base = fs::path(sample).stem().string();
        for (const char* device : {"ps2write", "eps2write"}) {
            std::string out =
                base + "-" + device + (std::string(device) == "eps2write" ? ".eps" : ".ps");
            RunResult run = RunProgram(gs,
                                       {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dFirstPage=1",
                                        "-dLastPage=1", "-sDEVICE=" + std::string(device),
                                        "-sOutputFile=" + (folder.path / out).string(),
                                        std::string(SAMPLES_DIR) + "/" + sample},
                                       folder.path, 60);
            ASSERT_EQ(run.status, 0) << run.out << run.err;
        }
    }
    Witnesses witnesses = FindWitnesses();
    CompareFolder(folder.path, ".ps", witnesses);
    CompareFolder(folder.path, ".eps", witnesses);
    SKIP_FOR_MISSING_WITNESSES(witnesses);
}

// The samples against the same witnesses: the titles exiftool reads must be ours.
TEST(RealFiles, SamplesAgreeWithWitnesses) {
    Witnesses witnesses = FindWitnesses();
    for (const char* extension : {".ps", ".eps", ".pfb"})
        CompareFolder(SAMPLES_DIR, extension, witnesses);
    SKIP_FOR_MISSING_WITNESSES(witnesses);
}

} // namespace
