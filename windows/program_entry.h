// The start of both programs on Windows (inline, so dotwell links nothing of the others): the
// arguments as UTF-16 from the system, turned into UTF-8 for the program; console and pipe
// output in text mode, so that lines end in CR LF there as the DOS programs' did, and output to a
// file in binary, the same bytes as on POSIX; standard output and error buffered on every kind
// of stream; a console shows UTF-8 while the program runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

#include "windows/wide_path.h"

namespace program_entry {

inline std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(wide_path::Narrow(argv[i]));
    return args;
}

inline UINT& ConsoleCodePageBefore() {
    static UINT before = 0;
    return before;
}

inline void RestoreConsoleCodePage() {
    SetConsoleOutputCP(ConsoleCodePageBefore());
}

// Error output first, as where it is written at once on POSIX; both before the console's code
// page goes back.
inline void FlushStandardStreams() {
    std::fflush(stderr);
    std::fflush(stdout);
}

inline void PrepareStandardStreams() {
    for (int fd : {1, 2}) {
        const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
        const bool text = type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
        _setmode(fd, text ? _O_TEXT : _O_BINARY);
    }
    _setmode(0, _O_BINARY);
    const UINT before = GetConsoleOutputCP();
    if (before != 0 && before != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        ConsoleCodePageBefore() = before;
        std::atexit(RestoreConsoleCodePage);
    }
    // The C library gives a console or NUL no buffer, and the printing functions then write one
    // byte at a time; standard error has none on any stream. Each gets one, flushed at the exit
    // and before standard input is read (stream/handle_windows.cpp).
    std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
    std::setvbuf(stderr, nullptr, _IOFBF, 4 * 1024);
    std::atexit(FlushStandardStreams); // runs before the code page is restored
}

} // namespace program_entry
