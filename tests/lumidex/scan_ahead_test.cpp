// Scanning a listing's files ahead on worker threads: the listing is byte for byte the one a
// single thread prints, a file that cannot be scanned still ends it at that file, and file ids
// follow the order of the list.
#include <filesystem>
#include <gtest/gtest.h>

#include "job/job_settings.h"
#include "lumidex/program.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/walk/file_system.h"
#include "program_texts.h"
#include "support/captured_output.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// Several hundred files of every sample's kind, so that workers run a whole ring ahead.
void FillWithSamples(const TempFolder& temp, int copies) {
    int n = 0;
    for (const auto& sample : fs::directory_iterator(SAMPLES_DIR)) {
        if (!sample.is_regular_file()) continue; // the job folder press/
        const std::string bytes = ReadWholeFile(sample.path().string());
        for (int i = 0; i < copies; ++i)
            temp.Write("f" + std::to_string(n++) + "-" + sample.path().filename().string(), bytes);
    }
}

std::string RunWith(const FileSystem& system, int workers, const std::vector<std::string>& args) {
    return Printed([&](FILE* out) {
        RunLumidex(args, system, {out, stderr, false, false, workers});
    });
}

std::string ListWith(FileSystem system, int workers, const std::string& folder) {
    return RunWith(system, workers, {folder});
}

// The real search, with one more name that no file on disk has: it cannot be opened.
bool FindWithPhantom(const FileSystem*, const std::string& pattern, SearchRecord* record) {
    const FileSystem& posix = SystemFileSystem();
    posix.find_first(&posix, pattern, record);
    AddSearchMatch(record, "f200-phantom.ps");
    SortSearchMatches(record);
    return StartSearch(record);
}

TEST(ScanAhead, ListingIsTheOneThreadListingWhateverTheWorkers) {
    TempFolder temp("ahead");
    FillWithSamples(temp, 40);
    const std::string alone = ListWith(SystemFileSystem(), 1, temp.path.string());
    ASSERT_NE(alone.find("File(s)."), std::string::npos);
    for (int workers : {2, 3, 8, 64}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(ListWith(SystemFileSystem(), workers, temp.path.string()), alone);
    }
}

TEST(ScanAhead, UnscannableFileEndsTheListingThere) {
    TempFolder temp("ahead");
    FillWithSamples(temp, 40);
    FileSystem phantom = SystemFileSystem();
    phantom.find_first = FindWithPhantom;
    const std::string alone = ListWith(phantom, 1, temp.path.string());
    const std::string failure = "FileOpenFailure; Opening New Job.\nError Accessing \"" +
                                temp.PathOf("f200-phantom.ps") + "\"\n";
    const size_t at = alone.find(failure);
    ASSERT_NE(at, std::string::npos) << alone;
    EXPECT_EQ(alone.find("f201-"), std::string::npos); // nothing after the failure
    for (int workers : {2, 8}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(ListWith(phantom, workers, temp.path.string()), alone);
    }
}

// The scripting modes scan ahead too, and a file that cannot be scanned ends nothing there.
TEST(ScanAhead, ScriptModesAreTheOneThreadOutput) {
    TempFolder temp("ahead");
    FillWithSamples(temp, 20);
    fs::create_directory(temp.path / "sub");
    for (int i = 0; i < 30; ++i)
        WriteWholeFile(temp.path / "sub" / ("s" + std::to_string(i) + ".ps"),
                       "%!PS-Adobe-3.0\n%%Title: Sub\n%%Pages: 2\n");
    FileSystem phantom = SystemFileSystem();
    phantom.find_first = FindWithPhantom;
    const std::string folder = temp.path.string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json", "--recursive", folder},
          {"--csv", folder},
          {"--recursive", folder},
          {"--check", "--recursive", folder},
          {"--check", "--json", folder}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const std::string alone = RunWith(phantom, 1, args);
        EXPECT_NE(alone.find("phantom"), std::string::npos);
        EXPECT_EQ(RunWith(phantom, 8, args), alone);
    }
}

// The real search, with a name no file has in every folder whose name ends in "x".
bool FindWithPhantomInX(const FileSystem* system, const std::string& pattern,
                        SearchRecord* record) {
    const std::string folder = pattern.substr(0, pattern.rfind('/'));
    if (!folder.ends_with("x")) return SystemFileSystem().find_first(system, pattern, record);
    return FindWithPhantom(system, pattern, record);
}

// The small folders of a recursive listing are scanned together, yet each folder's block is the
// default run on that folder: its lines, or its lines up to the file that could not be scanned
// and the failure lines, then its count; an empty folder has its header and count.
TEST(ScanAhead, SmallFoldersScannedTogetherPrintAsEachAlone) {
    TempFolder temp("ahead");
    std::vector<std::string> folders = {temp.path.string()};
    for (int i = 0; i < 300; ++i) {
        const std::string name = "s" + std::to_string(1000 + i) + (i % 7 == 3 ? "x" : "");
        fs::create_directory(temp.path / name);
        folders.push_back((temp.path / name).string());
        for (int j = 0; j < i % 5; ++j) // 0 to 4 files a folder
            WriteWholeFile(temp.path / name / ("f" + std::to_string(j) + ".ps"),
                           "%!PS-Adobe-3.0\n%%Title: T" + std::to_string(i) + "\n");
    }
    FileSystem phantom = SystemFileSystem();
    phantom.find_first = FindWithPhantomInX;
    std::string blocks;
    int listed = 0;
    for (const std::string& folder : folders) {
        const std::string alone = RunWith(phantom, 1, {folder});
        ASSERT_TRUE(alone.starts_with(banner));
        blocks += alone.substr(banner.size());
        const std::size_t count = alone.rfind('\t');
        listed += std::stoi(alone.substr(count + 1));
    }
    const std::string expected = banner + blocks + "\n\t" + std::to_string(listed) +
                                 " File(s) in " + std::to_string(folders.size()) + " Folder(s).\n";
    for (int workers : {1, 8})
        EXPECT_EQ(RunWith(phantom, workers, {"--recursive", temp.path.string()}), expected)
            << workers;
}

struct Seen {
    std::vector<std::string> texts;
    size_t stopAt = SIZE_MAX;
};

int16_t RenderId(size_t, const std::string&, HeldScan* scan, const void*) {
    const auto* entry = static_cast<const FileEntry*>(ListNth(&scan->job->finishedFiles, 0));
    scan->out = std::to_string(entry->id);
    return 0;
}

int16_t Collect(size_t index, const std::string&, HeldScan* scan, int16_t rendered, void* context) {
    auto* seen = static_cast<Seen*>(context);
    EXPECT_EQ(scan->job, nullptr); // freed where it was rendered
    EXPECT_EQ(index, seen->texts.size());
    seen->texts.push_back(scan->out);
    return seen->texts.size() == seen->stopAt + 1 ? -7 : rendered;
}

TEST(ScanAhead, FileIdsFollowTheListAndAStopEndsTheDeliveries) {
    TempFolder temp("ahead");
    PathList paths;
    for (int i = 0; i < 500; ++i)
        paths.Add(temp.Write("p" + std::to_string(i), "%!PS-Adobe-3.0\n%%Title: T\n"));
    const JobSettings settings = CurrentJobSettings();
    for (int workers : {1, 8}) {
        SCOPED_TRACE(workers);
        const uint16_t before = LastFileId();
        ScanCrew crew(workers);
        Seen seen;
        EXPECT_EQ(ScanInOrder(paths, settings, &crew, {RenderId, nullptr, Collect, &seen}), 0);
        ASSERT_EQ(seen.texts.size(), paths.size());
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(seen.texts[i], std::to_string(static_cast<uint16_t>(before + i + 1)));
        EXPECT_EQ(LastFileId(), static_cast<uint16_t>(before + paths.size()));

        Seen stopped;
        stopped.stopAt = 123;
        EXPECT_EQ(ScanInOrder(paths, settings, &crew, {RenderId, nullptr, Collect, &stopped}), -7);
        EXPECT_EQ(stopped.texts.size(), 124u);
    }
}

TEST(ScanAhead, WorkerCount) {
    const struct {
        const char* asked;
        unsigned processors;
        int workers;
    } cases[] = {
        {nullptr, 15, 8}, {"", 4, 4},   {nullptr, 2, 2}, {nullptr, 0, 1}, {"1", 15, 1},
        {"64", 2, 64},    {"0", 15, 8}, {"65", 15, 8},   {"3x", 3, 3},    {"-2", 15, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked == nullptr ? "(unset)" : c.asked);
        EXPECT_EQ(ScanWorkerCount(c.asked, c.processors), c.workers);
    }
}

} // namespace
