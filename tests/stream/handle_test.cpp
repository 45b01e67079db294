// The buffered handle: push-back at the buffer's edges, block reads after byte reads, the rest of a
// file in place, the end-of-file indicator, positions, and standard input left open.
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "stream/handle.h"
#include "stream/stream.h"
#include "support/skip_on_windows.h"
#include "support/sparse_file.h"
#include "support/temp_folder.h"
#include "test_files.h"

namespace {

constexpr int32_t BUFFER = 64 * 1024; // the handle's buffer size

std::string numbered_bytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(Handle, PushBackWorksOnEitherSideOfARefill) {
    std::string bytes = numbered_bytes(BUFFER + 10);
    Handle* handle = handle_open(write_temp_file(bytes).c_str());
    ASSERT_NE(handle, nullptr);
    for (int32_t i = 0; i < BUFFER; ++i)
        ASSERT_EQ(handle_getc(handle), static_cast<unsigned char>(bytes[i]));
    // Last byte of the first buffer, then the first byte after a refill.
    EXPECT_EQ(handle_ungetc(static_cast<unsigned char>(bytes[BUFFER - 1]), handle),
              static_cast<unsigned char>(bytes[BUFFER - 1]));
    EXPECT_EQ(handle_tell(handle), BUFFER - 1);
    EXPECT_EQ(handle_getc(handle), static_cast<unsigned char>(bytes[BUFFER - 1]));
    EXPECT_EQ(handle_getc(handle), static_cast<unsigned char>(bytes[BUFFER]));
    EXPECT_EQ(handle_ungetc('Q', handle), 'Q');
    EXPECT_EQ(handle_tell(handle), BUFFER);
    EXPECT_EQ(handle_getc(handle), 'Q');
    for (int32_t i = BUFFER + 1; i < BUFFER + 10; ++i)
        ASSERT_EQ(handle_getc(handle), static_cast<unsigned char>(bytes[i]));
    EXPECT_EQ(handle_getc(handle), -1);
    EXPECT_TRUE(handle_eof(handle));
    EXPECT_EQ(handle_ungetc(-1, handle), -1);
    handle_close(handle);
}

TEST(Handle, SeekAfterAPushedBackByteReadsTheFileAgain) {
    Handle* handle = handle_open(write_temp_file("abcdef").c_str());
    ASSERT_NE(handle, nullptr);
    handle_getc(handle);
    handle_getc(handle);
    handle_ungetc('X', handle); // replaces the buffered 'b' only as far as reads go
    EXPECT_EQ(handle_getc(handle), 'X');
    EXPECT_EQ(handle_seek(handle, 1, 0), 0);
    EXPECT_EQ(handle_getc(handle), 'b');
    handle_close(handle);
}

// The rest of a file in place, only while the buffer holds all of it as the file has it.
TEST(Handle, BufferedRestIsTheFileToItsEnd) {
    const std::string small = "%!PS\nshow\n";
    Handle* handle = handle_open(write_temp_file(small).c_str());
    ASSERT_NE(handle, nullptr);
    int32_t count = -1;
    handle_getc(handle); // the first buffer is read
    const unsigned char* rest = handle_buffered_rest(handle, &count);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest), static_cast<size_t>(count)),
              small.substr(1));
    handle_ungetc('X', handle); // the buffer no longer holds the file's byte
    EXPECT_EQ(handle_buffered_rest(handle, &count), nullptr);
    handle_close(handle);

    const std::string large = numbered_bytes(BUFFER + 10);
    handle = handle_open(write_temp_file(large).c_str());
    ASSERT_NE(handle, nullptr);
    handle_getc(handle);
    EXPECT_EQ(handle_buffered_rest(handle, &count), nullptr); // ten bytes are still on disk
    char block[BUFFER];
    ASSERT_EQ(handle_read(block, 1, BUFFER - 1, handle), BUFFER - 1);
    handle_getc(handle); // the last buffer
    rest = handle_buffered_rest(handle, &count);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest), static_cast<size_t>(count)),
              large.substr(BUFFER + 1));
    handle_close(handle);
}

TEST(Handle, BlockReadsContinueWhereByteReadsStopped) {
    std::string bytes = numbered_bytes(3 * BUFFER + 123);
    Handle* handle = handle_open(write_temp_file(bytes).c_str());
    ASSERT_NE(handle, nullptr);
    std::string got(bytes.size() + 50, '\0'); // room for the 50 bytes asked for past the end
    for (int i = 0; i < 10; ++i)
        got[i] = static_cast<char>(handle_getc(handle));
    // Larger than the buffer: the rest of the buffer, then straight from the file.
    ASSERT_EQ(handle_read(&got[10], 1, 2 * BUFFER, handle), 2 * BUFFER);
    int32_t rest = static_cast<int32_t>(bytes.size()) - 10 - 2 * BUFFER;
    ASSERT_EQ(handle_read(&got[10 + 2 * BUFFER], 1, rest + 50, handle), rest);
    EXPECT_EQ(got.substr(0, bytes.size()), bytes);
    EXPECT_TRUE(handle_eof(handle));
    EXPECT_EQ(handle_read(&got[0], 1, 1, handle), 0);
    handle_close(handle);
}

TEST(Handle, BlockReadCountsWholeElements) {
    Handle* handle = handle_open(write_temp_file("0123456789").c_str());
    char block[16];
    EXPECT_EQ(handle_read(block, 4, 3, handle), 2); // 10 bytes make two elements of 4
    EXPECT_EQ(handle_read(block, 0, 3, handle), 0);
    EXPECT_EQ(handle_read(block, 4, -1, handle), 0);
    handle_close(handle);
}

TEST(Handle, SeekTellLengthAndRewind) {
    std::string bytes = numbered_bytes(BUFFER * 2);
    Handle* handle = handle_open(write_temp_file(bytes).c_str());
    EXPECT_EQ(handle_length(handle), BUFFER * 2);
    EXPECT_EQ(handle_seek(handle, -10, 2), 0);
    EXPECT_EQ(handle_tell(handle), BUFFER * 2 - 10);
    EXPECT_EQ(handle_getc(handle), static_cast<unsigned char>(bytes[BUFFER * 2 - 10]));
    EXPECT_EQ(handle_seek(handle, -100, 1), 0);
    EXPECT_EQ(handle_tell(handle), BUFFER * 2 - 109);
    EXPECT_EQ(handle_seek(handle, 5, 0), 0);
    EXPECT_EQ(handle_getc(handle), static_cast<unsigned char>(bytes[5]));
    EXPECT_NE(handle_seek(handle, -1, 0), 0);
    EXPECT_NE(handle_seek(handle, 0, 7), 0);
    EXPECT_EQ(handle_seek(handle, 0, 2), 0);
    EXPECT_EQ(handle_getc(handle), -1);
    EXPECT_TRUE(handle_eof(handle));
    EXPECT_EQ(handle_getc(handle), -1); // the indicator stays set until a seek or rewind
    handle_rewind(handle);
    EXPECT_FALSE(handle_eof(handle));
    EXPECT_EQ(handle_tell(handle), 0);
    EXPECT_EQ(handle_getc(handle), static_cast<unsigned char>(bytes[0]));
    handle_close(handle);
}

// Positions and lengths past 2 GiB and 4 GiB, on a real sparse file of 5 GiB.
TEST(Handle, PositionsAndLengthBeyondThirtyTwoBits) {
    const std::string path = write_temp_file("");
    if (!WriteSparseFile(path, "head", 5 * GiB, "tail")) GTEST_SKIP() << NoSparseFiles("/tmp");
    Stream* stream = stream_open(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    Handle* handle = stream->handle;
    EXPECT_EQ(handle_length(handle), 5 * GiB);
    EXPECT_EQ(stream_length(stream), 5 * GiB);
    EXPECT_EQ(stream_seek(stream, 4 * GiB + 3, 0), 0);
    EXPECT_EQ(stream_tell(stream), 4 * GiB + 3);
    EXPECT_EQ(handle_getc(handle), 0); // inside the hole
    EXPECT_EQ(handle_seek(handle, -4, 2), 0);
    EXPECT_EQ(handle_tell(handle), 5 * GiB - 4);
    char tail[5] = {};
    EXPECT_EQ(handle_read(tail, 1, 4, handle), 4);
    EXPECT_STREQ(tail, "tail");
    EXPECT_EQ(handle_seek(handle, -3 * GiB, 1), 0);
    EXPECT_EQ(stream_tell(stream), 2 * GiB);
    // Offsets that no file reaches fail, without an overflow.
    EXPECT_NE(handle_seek(handle, INT64_MAX, 1), 0);
    EXPECT_NE(handle_seek(handle, INT64_MIN, 2), 0);
    EXPECT_EQ(stream_tell(stream), 2 * GiB);
    EXPECT_EQ(stream_close(stream), 0);
    unlink(path.c_str());
}

TEST(Handle, GetsStopsAfterNewlineOrAtTheLimit) {
    Handle* handle = handle_open(write_temp_file("abcdef\nxy").c_str());
    char line[16];
    EXPECT_STREQ(handle_gets(line, 5, handle), "abcd");
    EXPECT_STREQ(handle_gets(line, 16, handle), "ef\n");
    EXPECT_STREQ(handle_gets(line, 1, handle), "");
    EXPECT_STREQ(handle_gets(line, 16, handle), "xy");
    EXPECT_EQ(handle_gets(line, 16, handle), nullptr);
    handle_close(handle);
}

// The first buffer is read as the file opens: a file that it holds whole, or just fills, or
// just overflows keeps its length and every byte, and ends where it ends.
TEST(Handle, LengthsAtTheFirstBuffersEdge) {
    for (const int32_t size : {0, 1, BUFFER - 1, BUFFER, BUFFER + 1, 2 * BUFFER + 3}) {
        const std::string bytes = numbered_bytes(static_cast<size_t>(size));
        Handle* handle = handle_open(write_temp_file(bytes).c_str());
        ASSERT_NE(handle, nullptr) << size;
        EXPECT_EQ(handle_length(handle), size) << size;
        std::string read(bytes.size() + 8, '\0');
        EXPECT_EQ(handle_read(read.data(), 1, static_cast<int32_t>(read.size()), handle), size);
        read.resize(bytes.size());
        EXPECT_EQ(read, bytes) << size;
        EXPECT_TRUE(handle_eof(handle)) << size;
        handle_rewind(handle);
        EXPECT_EQ(handle_getc(handle), size > 0 ? static_cast<unsigned char>(bytes[0]) : -1);
        handle_close(handle);
    }
}

// What is no regular file is refused as it opens, its first read having failed: a FIFO (which
// is never waited on) as not a regular file, a folder as a folder; neither leaves a descriptor.
TEST(Handle, FifoAndFolderAreRefusedAtTheirFirstRead) {
    SKIP_ON_WINDOWS("FIFOs");
#ifndef _WIN32
    TempFolder folder("refused");
    const std::string fifo = (folder.path / "pipe.ps").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto before = std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                      std::filesystem::directory_iterator());
    EXPECT_EQ(handle_open(fifo.c_str()), nullptr);
    EXPECT_EQ(handle_last_failure(), 0);
    EXPECT_EQ(handle_open(folder.path.string().c_str()), nullptr);
    EXPECT_EQ(handle_last_failure(), EISDIR);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                            std::filesystem::directory_iterator()),
              before);
#endif
}

TEST(Handle, MissingFileOpensNothing) {
    EXPECT_EQ(handle_open("/nonexistent/folder/file"), nullptr);
    EXPECT_EQ(handle_open(nullptr), nullptr);
    EXPECT_EQ(handle_open("/tmp"), nullptr); // a folder cannot be opened for reading
    EXPECT_FALSE(path_names_file("/tmp"));
    EXPECT_TRUE(path_names_file(write_temp_file("x").c_str()));
}

TEST(Handle, StandardInputIsSharedAndNeverClosed) {
    int result = with_stdin("one\ntwo\n", 3, [] {
        Handle* handle = handle_stdin();
        if (handle == nullptr || handle != handle_stdin() || !handle_is_stdin(handle)) return 1;
        if (handle_getc(handle) != 'o' || handle_close(handle) != 0) return 2;
        if (!stdin_is_open()) return 3;
        // A pipe cannot be repositioned or measured.
        if (handle_tell(handle) != -1 || handle_seek(handle, 0, 0) == 0 ||
            handle_length(handle) != -1)
            return 4;
        return handle_getc(handle_stdin()) == 'n' ? 0 : 5;
    });
    EXPECT_EQ(result, 0);
}

} // namespace

namespace {

int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

std::string first_bytes(const std::string& path) {
    Handle* handle = handle_open(path.c_str());
    if (handle == nullptr) return "(not opened)";
    char bytes[16] = {};
    const int32_t n = handle_read(bytes, 1, sizeof bytes, handle);
    handle_close(handle);
    return std::string(bytes, n > 0 ? static_cast<size_t>(n) : 0);
}

// Within a folder scope a file is opened relative to its folder's descriptor, which is kept
// while the files come from that folder and closed with the scope; a folder below it is opened
// from it, and both stay kept until a file comes from above; an inner scope on the same thread
// leaves the outer one's descriptors be.
TEST(HandleFolderScope, KeepsOneFolderOpenAndClosesItAtTheEnd) {
    SKIP_ON_WINDOWS("descriptors of folders, counted in /proc/self/fd");
    TempFolder temp("scope");
    const std::string a = temp.Write("a.ps", "first");
    const std::string b = temp.Write("b.ps", "second");
    std::filesystem::create_directory(temp.path / "sub");
    const std::string c = temp.Write("sub/c.ps", "third");
    const int before = open_descriptors();
    {
        const HandleFolderScope scope;
        EXPECT_EQ(first_bytes(a), "first");
        EXPECT_EQ(open_descriptors(), before + 1); // the folder, kept
        EXPECT_EQ(first_bytes(b), "second");
        EXPECT_EQ(first_bytes(temp.path.string() + "//b.ps"), "second"); // never "/b.ps"
        {
            const HandleFolderScope inner;
            EXPECT_EQ(first_bytes(c), "third"); // opened from the first, which stays kept
            EXPECT_EQ(open_descriptors(), before + 2);
        }
        EXPECT_EQ(open_descriptors(), before + 2);
        EXPECT_EQ(first_bytes(a), "first"); // back up: the folder below is let go
        EXPECT_EQ(open_descriptors(), before + 1);
        EXPECT_EQ(first_bytes(temp.PathOf("missing.ps")), "(not opened)");
        EXPECT_EQ(first_bytes(temp.PathOf("sub/")), "(not opened)"); // a folder is no file
    }
    EXPECT_EQ(open_descriptors(), before);
}

// A folder let go of while the thread lends stays open, and its files open from it on another
// thread; returning the lent folders closes them all, and once the lending stops a folder let
// go of is closed at once.
TEST(HandleFolderScope, LentFoldersServeOtherThreadsUntilReturned) {
    SKIP_ON_WINDOWS("descriptors of folders, counted in /proc/self/fd");
    TempFolder temp("lend");
    std::filesystem::create_directory(temp.path / "one");
    std::filesystem::create_directory(temp.path / "two");
    const std::string first = temp.Write("one/a.ps", "first");
    const std::string second = temp.Write("two/b.ps", "second");
    const int before = open_descriptors();
    {
        const HandleFolderScope scope;
        handle_lend_folders(true);
        EXPECT_EQ(first_bytes(first), "first");
        EXPECT_EQ(first_bytes(second), "second"); // "one" let go of: lent
        EXPECT_EQ(open_descriptors(), before + 2);
        handle_lend_folders(false);
        std::string read;
        std::thread([&] {
            const HandleFolderScope other;
            read = first_bytes(first); // from the lent folder: no folder of its own kept
            EXPECT_EQ(open_descriptors(), before + 2);
            handle_free_thread_buffer();
        }).join();
        EXPECT_EQ(read, "first");
        handle_return_folders();
        EXPECT_EQ(open_descriptors(), before + 1);
        EXPECT_EQ(first_bytes(first), "first"); // "two" let go of: closed
        EXPECT_EQ(open_descriptors(), before + 1);
    }
    EXPECT_EQ(open_descriptors(), before);
}

} // namespace
