// Temporary folders for the tests' files.
#include "support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#ifdef _WIN32
#include <fcntl.h>
#include <stdlib.h>

// Files the tests open are binary unless told otherwise, as on POSIX: the tests compare bytes.
// Set here, at the start of every test program that makes temporary folders.
[[maybe_unused]] static const int binary_files = (_fmode = _O_BINARY);
#endif

// A name no other folder has: created here, or tried again with another (as mkdtemp does).
TempFolder::TempFolder(const std::string& label) {
    std::random_device seed;
    std::mt19937_64 draw(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int tries = 0; tries < 100; ++tries) {
        const std::filesystem::path candidate =
            base / ("pstools-" + label + "-" + std::to_string(draw() % 1000000000u));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path = std::filesystem::canonical(candidate);
            return;
        }
    }
    std::perror("no temporary folder for the test");
    std::abort();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

std::string TempFolder::Write(const std::string& name, std::string_view bytes) const {
    const std::string file = PathOf(name);
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string TempFolder::PathOf(const std::string& name) const {
    return (path / name).string();
}
