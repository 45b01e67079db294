// Reads one file line by line through a PostScript stream, as the job scanner does (256 bytes
// at most a call), and prints the number of lines and bytes: the subject of read_vs_wc.sh.
#include <cstdio>

#include "stream/ps_stream.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_lines_file FILE\n");
        return 2;
    }
    Stream* stream = ps_open(argv[1]);
    if (stream == nullptr) {
        std::fprintf(stderr, "read_lines_file: cannot open %s\n", argv[1]);
        return 1;
    }
    char line[256];
    long long lines = 0, bytes = 0;
    for (int16_t n; (n = stream_read(line, 1, sizeof line, stream)) > 0;) {
        lines += 1;
        bytes += n;
    }
    stream_close(stream);
    std::printf("%lld lines %lld bytes\n", lines, bytes);
    return 0;
}
