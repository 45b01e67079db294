// A fresh folder under the system's temporary folder for a test's files, removed with everything
// in it when the test is done.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct TempFolder {
    // The folder's name begins with the label, so that a leftover one says whose it was.
    explicit TempFolder(const std::string& label = "test");
    // Removes the folder, also where a test took its permissions away.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes bytes to the file of that name in the folder and returns the file's path.
    std::string Write(const std::string& name, std::string_view bytes) const;
    // The path of the file of that name in the folder, whether it exists or not.
    std::string PathOf(const std::string& name) const;

    std::filesystem::path path; // absolute, with symbolic links resolved
};
