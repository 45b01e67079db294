// For context in read_vs_wc.sh: the least any line-at-a-time reader costs here. It reads the
// file in 64 KiB blocks and finds each line end with one memchr call, copying nothing.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    int fd = argc == 2 ? open(argv[1], O_RDONLY) : -1;
    if (fd < 0) {
        std::fprintf(stderr, "usage: line_floor FILE\n");
        return 2;
    }
    static char block[64 * 1024];
    long long lines = 0;
    for (ssize_t size; (size = read(fd, block, sizeof block)) > 0;) {
        const char* end = block + size;
        for (const char* at = block;
             (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at))));
             ++at)
            lines += 1;
    }
    close(fd);
    std::printf("%lld lines\n", lines);
    return 0;
}
