// The Stream record: a plain stream acts on its handle, a set slot takes the call with the same
// arguments, and a null stream or handle gets each operation's failure value.
#include <gtest/gtest.h>
#include <string>

#include "stream/stream.h"
#include "test_files.h"

namespace {

TEST(Stream, ClassIdsCountUpAndAreNeverReserved) {
    // Only the step between two consecutive calls is checked, so the test does not depend on how
    // many ids were handed out earlier in the process.
    int32_t first = stream_new_class_id();
    EXPECT_GT(first, 0);
    EXPECT_EQ(stream_new_class_id(), first + 1);
}

TEST(Stream, CreatedStreamHasNoClassAndNoSlots) {
    Stream* stream = stream_create();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->class_id, NO_CLASS);
    EXPECT_EQ(stream->handle, nullptr);
    EXPECT_EQ(stream->read, nullptr);
    EXPECT_EQ(stream->gets, nullptr);
    EXPECT_EQ(stream->write, nullptr);
    EXPECT_EQ(stream->close, nullptr);
    EXPECT_EQ(stream->tell, nullptr);
    EXPECT_EQ(stream->length, nullptr);
    EXPECT_EQ(stream->class_data, nullptr);
    // Without a handle every operation fails.
    char buffer[8];
    // A read without a handle gives -1, which a caller can tell from the 0 of a read at end of
    // file.
    EXPECT_EQ(stream_read(buffer, 1, 8, stream), -1);
    EXPECT_EQ(stream_gets(buffer, 8, stream), nullptr);
    EXPECT_EQ(stream_write(buffer, 1, 8, stream), -1);
    EXPECT_EQ(stream_seek(stream, 0, 0), -1);
    EXPECT_EQ(stream_tell(stream), -1);
    EXPECT_EQ(stream_length(stream), -1);
    EXPECT_EQ(stream_flush(stream), -1);
    EXPECT_EQ(stream_close(stream), -1);
}

TEST(Stream, NullStreamGetsFailureValues) {
    char buffer[8];
    EXPECT_EQ(stream_read(buffer, 1, 8, nullptr), -1);
    EXPECT_EQ(stream_gets(buffer, 8, nullptr), nullptr);
    EXPECT_EQ(stream_write(buffer, 1, 8, nullptr), -1);
    EXPECT_EQ(stream_seek(nullptr, 0, 0), -1);
    EXPECT_EQ(stream_tell(nullptr), -1);
    EXPECT_EQ(stream_length(nullptr), -1);
    EXPECT_EQ(stream_flush(nullptr), -1);
    EXPECT_EQ(stream_close(nullptr), -1);
}

TEST(Stream, PlainStreamActsOnItsHandle) {
    // Each line is eight characters and a newline, so the file holds 18 bytes. The checks below
    // share one position and depend on their order: the read moves it from 0 to 5, and gets takes
    // the rest of the first line, up to 9.
    Stream* stream = stream_open(write_temp_file("line one\nline two\n").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->class_id, NO_CLASS);
    EXPECT_EQ(stream_length(stream), 18);
    char buffer[32] = {};
    EXPECT_EQ(stream_read(buffer, 1, 5, stream), 5);
    EXPECT_EQ(std::string(buffer, 5), "line ");
    EXPECT_EQ(stream_tell(stream), 5);
    EXPECT_STREQ(stream_gets(buffer, 32, stream), "one\n");
    EXPECT_EQ(stream_write("x", 1, 1, stream), 0); // opened for reading only
    EXPECT_EQ(stream_flush(stream), 0);
    // Origin 2 counts from the end: 18 - 4 is offset 14, where the word "two" starts, so the next
    // read asks for 32 bytes and gets 4.
    EXPECT_EQ(stream_seek(stream, -4, 2), 0);
    EXPECT_EQ(stream_read(buffer, 1, 32, stream), 4);
    EXPECT_EQ(stream_read(buffer, 1, 32, stream), 0); // end of file is 0, not -1
    EXPECT_EQ(stream_gets(buffer, 32, stream), nullptr);
    EXPECT_EQ(stream_close(stream), 0);
}

TEST(Stream, OpenFailsForMissingFilesAndWritingModes) {
    EXPECT_EQ(stream_open("/nonexistent/file", "rb"), nullptr);
    std::string path = write_temp_file("x");
    // The file exists, so the mode alone makes these two opens fail; the open with "r" below shows
    // that the path itself works.
    EXPECT_EQ(stream_open(path.c_str(), "wb"), nullptr);
    EXPECT_EQ(stream_open(path.c_str(), "r+b"), nullptr);
    EXPECT_EQ(stream_open(nullptr, "rb"), nullptr);
    Stream* stream = stream_open(path.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    stream_close(stream);
}

// Overrides record what they were given and answer with recognisable values.
struct Seen {
    void* buffer;
    // fake_gets stores its n in size and leaves count at 0.
    int16_t size, count;
    Stream* stream;
    // Carried over by each recording fake while the other fields are replaced, so it counts calls
    // since the last reset.
    int calls;
} seen;

int16_t fake_read(void* buffer, int16_t size, int16_t count, Stream* stream) {
    seen = {buffer, size, count, stream, seen.calls + 1};
    return 77;
}
char* fake_gets(char* buffer, int16_t n, Stream* stream) {
    seen = {buffer, n, 0, stream, seen.calls + 1};
    // One past the buffer's start, so the result cannot be mistaken for that of a plain gets,
    // which returns the buffer itself.
    return buffer + 1;
}
int16_t fake_write(const void*, int16_t size, int16_t count, Stream* stream) {
    seen = {nullptr, size, count, stream, seen.calls + 1};
    return 66;
}
int64_t fake_tell(Stream*) {
    return 123456;
}
int64_t fake_length(Stream*) {
    return 654321;
}
int16_t fake_close(Stream* stream) {
    // The slot takes the whole call, so the fake has to close the handle itself.
    handle_close(stream->handle);
    return 42;
}

TEST(Stream, SlotsTakeTheCallsWithTheSameArguments) {
    Stream* stream = stream_open(write_temp_file("abcdef").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    stream->read = fake_read;
    stream->gets = fake_gets;
    stream->write = fake_write;
    stream->tell = fake_tell;
    stream->length = fake_length;
    stream->close = fake_close;
    char buffer[8];
    seen = {};
    // Size and count differ, so passing them in the wrong order would show.
    EXPECT_EQ(stream_read(buffer, 3, 5, stream), 77);
    EXPECT_EQ(seen.buffer, buffer);
    EXPECT_EQ(seen.size, 3);
    EXPECT_EQ(seen.count, 5);
    EXPECT_EQ(seen.stream, stream);
    EXPECT_EQ(stream_gets(buffer, 6, stream), buffer + 1);
    EXPECT_EQ(seen.size, 6);
    EXPECT_EQ(stream_write(buffer, 2, 4, stream), 66);
    EXPECT_EQ(seen.count, 4);
    // Read, gets and write make three; the tell and length fakes record nothing.
    EXPECT_EQ(seen.calls, 3);
    // Both values are too large for 16 bits, so a narrowed result would not compare equal.
    EXPECT_EQ(stream_tell(stream), 123456);
    EXPECT_EQ(stream_length(stream), 654321);
    // Seek has no slot: it always moves the handle.
    EXPECT_EQ(stream_seek(stream, 2, 0), 0);
    // None of the fakes moved the handle, so offset 2 of "abcdef" comes from the seek alone.
    EXPECT_EQ(handle_getc(stream->handle), 'c');
    EXPECT_EQ(stream_close(stream), 42);
}

} // namespace
