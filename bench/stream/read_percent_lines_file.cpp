// Reads one file through a PostScript stream as the job scanner does: the lines that begin with
// '%' handed out one at a time (256 bytes at most), the others passed over in bulk. Prints the
// number of such lines and of all bytes: the bulk subject of read_vs_wc.sh.
#include <cstdio>

#include "stream/ps_stream.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_percent_lines_file FILE\n");
        return 2;
    }
    Stream* stream = ps_open(argv[1]);
    if (stream == nullptr) {
        std::fprintf(stderr, "read_percent_lines_file: cannot open %s\n", argv[1]);
        return 1;
    }
    char line[256];
    long long lines = 0, bytes = 0;
    int64_t skipped = 0;
    for (int16_t n; (n = ps_read_percent_line(line, sizeof line, stream, &skipped)) > 0;) {
        lines += 1;
        bytes += skipped + n;
    }
    bytes += skipped;
    stream_close(stream);
    std::printf("%lld lines that begin with '%%', %lld bytes\n", lines, bytes);
    return 0;
}
