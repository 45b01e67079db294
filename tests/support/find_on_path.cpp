// Looking a program up on PATH, as the shell would find it.
#include "support/find_on_path.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}
