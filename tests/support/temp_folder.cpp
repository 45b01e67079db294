// Temporary folders for the tests' files.
#include "support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

TempFolder::TempFolder(const std::string& label) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("pstools-" + label + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("no temporary folder for the test");
        std::abort();
    }
    path = std::filesystem::canonical(pattern);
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
