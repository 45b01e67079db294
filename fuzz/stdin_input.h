// Standard input as the memory file, for the targets that read "stdin" through the stream
// library: set once at start, then rewound to each new input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include "fuzz_input.h"
#include "stream/handle.h"

// Puts the memory file on descriptor 0 before anything looks at standard input, so that its
// handle finds it seekable.
inline void stdin_from_memory_file() {
    int fd = open(memory_file(nullptr, 0).c_str(), O_RDONLY);
    if (fd < 0 || dup2(fd, 0) != 0) fuzz_fail("standard input from the memory file");
    close(fd);
}

// The memory file has new bytes under the standard-input handle: a seek away drops what the
// handle has buffered, and the rewind then reads afresh from the start.
inline void rewind_stdin() {
    FUZZ_CHECK(handle_seek(handle_stdin(), 1 << 30, 0) == 0);
    handle_rewind(handle_stdin());
}
