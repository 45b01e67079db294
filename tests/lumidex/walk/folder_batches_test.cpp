// The batches of a folder walk on the in-memory DOS tree: walked ahead on a thread of their own
// they are the batches of the walk in turn, and a failure on either side ends the walk where it
// happened, with every batch before it taken.
#include <gtest/gtest.h>
#include <new>

#include "lumidex/walk/folder_batches.h"
#include "memory_file_system.h"

namespace {

// 60 folders of 0 to 4 files, one of them unreadable: batches that end at a folder's files
// and at a count of folders alike.
MemoryDirectory ManyFolders() {
    MemoryDirectory tree;
    tree.entries.push_back({"C:\\JOBS", DOS_DIRECTORY});
    for (int i = 0; i < 60; ++i) {
        const std::string folder = "C:\\JOBS\\F" + std::to_string(100 + i);
        tree.entries.push_back({folder, DOS_DIRECTORY});
        for (int j = 0; j < i % 5; ++j)
            tree.entries.push_back({folder + "\\J" + std::to_string(j) + ".PS", 0});
    }
    tree.unreadable = {"C:\\JOBS\\F117"};
    return tree;
}

// Each batch taken, as one line a folder: its operand, its files and why it could not be read.
struct Taken {
    std::vector<std::string> batches;
    size_t failAt = 0; // the batch (1-based) whose taking runs out of memory; 0 never
};

void Take(FolderBatch* batch, void* context) {
    auto* taken = static_cast<Taken*>(context);
    if (taken->batches.size() + 1 == taken->failAt) throw std::bad_alloc();
    std::string text;
    size_t file = 0;
    std::string path;
    for (const BatchFolder& folder : batch->folders) {
        text += folder.operand + " [" + folder.failure + "]";
        for (; file < folder.end; ++file) {
            batch->files.PathAt(file, &path);
            text += " " + path;
        }
        text += "\n";
    }
    EXPECT_EQ(file, batch->files.size());
    taken->batches.push_back(text);
}

constexpr BatchLimits limits = {7, 4};

std::vector<std::string> Batches(MemoryDirectory tree, bool ahead) {
    const FileSystem fs = MemoryFileSystem(&tree);
    Taken taken;
    WalkInBatches("C:\\JOBS", true, fs, limits, ahead, Take, &taken);
    return taken.batches;
}

TEST(FolderBatches, WalkedAheadTheyAreTheBatchesInTurn) {
    const std::vector<std::string> inTurn = Batches(ManyFolders(), false);
    ASSERT_GT(inTurn.size(), 10u);
    EXPECT_NE(inTurn[0].find("C:\\JOBS\\F101\\J0.PS\n"), std::string::npos) << inTurn[0];
    bool saidUnread = false;
    for (const std::string& batch : inTurn)
        saidUnread |= batch.find("C:\\JOBS\\F117 [C:\\JOBS\\F117\\: Permission denied]\n") !=
                      std::string::npos;
    EXPECT_TRUE(saidUnread);
    for (int run = 0; run < 20; ++run)
        ASSERT_EQ(Batches(ManyFolders(), true), inTurn) << run;
}

// A taker that runs out of memory stops the walk: nothing after it is taken, and the failure
// reaches the caller once the walk thread is gone.
TEST(FolderBatches, TakerOutOfMemoryStopsTheWalk) {
    for (const bool ahead : {false, true}) {
        MemoryDirectory tree = ManyFolders();
        const FileSystem fs = MemoryFileSystem(&tree);
        Taken taken;
        taken.failAt = 10; // past the first folders, which are walked in turn
        EXPECT_THROW(WalkInBatches("C:\\JOBS", true, fs, limits, ahead, Take, &taken),
                     std::bad_alloc)
            << ahead;
        EXPECT_EQ(taken.batches.size(), 9u) << ahead;
    }
}

// The search of one folder runs out of memory.
bool FindFirstFailingInF130(const FileSystem* fs, const std::string& pattern,
                            SearchRecord* record) {
    if (pattern.starts_with("C:\\JOBS\\F130\\")) throw std::bad_alloc();
    MemoryDirectory* tree = static_cast<MemoryDirectory*>(fs->data);
    const FileSystem memory = MemoryFileSystem(tree);
    return memory.find_first(&memory, pattern, record);
}

// A walk that runs out of memory hands on every batch it finished, then the failure.
TEST(FolderBatches, WalkOutOfMemoryComesAfterTheBatchesBefore) {
    std::vector<std::string> before;
    for (const bool ahead : {false, true}) {
        MemoryDirectory tree = ManyFolders();
        FileSystem fs = MemoryFileSystem(&tree);
        fs.find_first = FindFirstFailingInF130;
        Taken taken;
        EXPECT_THROW(WalkInBatches("C:\\JOBS", true, fs, limits, ahead, Take, &taken),
                     std::bad_alloc)
            << ahead;
        ASSERT_FALSE(taken.batches.empty()) << ahead;
        EXPECT_EQ(taken.batches.back().find("F130"), std::string::npos) << ahead;
        if (!ahead)
            before = taken.batches;
        else
            EXPECT_EQ(taken.batches, before);
    }
}

} // namespace
