// Reading on a long comment line from its file, through the stream library's handle.
#include "lumidex/line_rest.h"

#include <cstdio>
#include <cstring>

#include "lumidex/script_options.h"
#include "stream/handle.h"

// Opens the file afresh, goes to offset and gathers blocks until a line end, the limit, or a read
// that yields nothing. The line end itself is left out, and a failed open or seek gives an empty
// string.
std::string ReadLineRest(const std::string& path, int64_t offset, std::size_t limit) {
    std::string rest;
    if (NamesStandardInput(path)) return rest; // read once, as it came
    Handle* handle = handle_open(path.c_str());
    if (handle == nullptr) return rest;
    if (handle_seek(handle, offset, SEEK_SET) == 0) {
        char block[4096];
        while (rest.size() < limit) {
            // A limit of 5000 asks for at most 4096 bytes, then for what is left, so rest never
            // passes it.
            const auto want = static_cast<int32_t>(std::min(sizeof block, limit - rest.size()));
            const int32_t got = handle_read(block, 1, want, handle);
            if (got <= 0) break;
            const auto size = static_cast<std::size_t>(got);
            const char* end = static_cast<const char*>(std::memchr(block, '\n', size));
            const char* cr = static_cast<const char*>(std::memchr(block, '\r', size));
            // The earlier of the two ends the line: in "ab" CR LF, the CR at 2 beats the LF at 3.
            if (end == nullptr || (cr != nullptr && cr < end)) end = cr;
            if (end != nullptr) {
                rest.append(block, static_cast<std::size_t>(end - block));
                break;
            }
            rest.append(block, size);
        }
    }
    handle_close(handle);
    return rest;
}
