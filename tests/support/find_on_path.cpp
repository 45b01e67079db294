// Looking a program up on PATH, as the shell would find it.
#include "support/find_on_path.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#ifndef _WIN32
#include <unistd.h>
#endif

#ifdef _WIN32
// The outside programs the tests compare with are POSIX programs, which a Windows test does not
// run: none is found, and the test skips.
std::string FindOnPath(const std::string&) {
    return {};
}
#else
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}
#endif
