// A file descriptor written from a second thread: the copy fills one buffer while the other is
// being written and sent on to the disk, so reading, translating and writing overlap.
#pragma once

#include <cstddef>

namespace dotwell {

struct FileSink;

// The sink owns neither the descriptor nor its closing; its own buffers are buffer_size bytes.
FileSink* open_file_sink(int fd, size_t buffer_size);
// The buffer to fill now.
unsigned char* sink_buffer(FileSink& sink);
// Hands the first USED bytes of the current buffer to the writing thread and returns the next
// buffer to fill; waits while the other buffer is still being written. Returns null once a
// write has failed.
unsigned char* sink_hand_over(FileSink& sink, size_t used);
// Waits until everything handed over is written; returns 0 or the errno of the first failure.
int sink_wait(FileSink& sink);
// Stops the thread; the sink is gone afterwards.
void close_file_sink(FileSink* sink);

} // namespace dotwell
