// Runs the built lumidex binary (or another program) in a chosen folder and captures what it
// prints, with a time limit so that a hang fails the test instead of stopping the suite.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int status = -1; // exit status, or 128 + signal when the program was killed
};

// The child starts in folder (of any length) with its standard input read from input, or the
// test's own standard input when input is empty.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, int seconds = 20,
                     const std::filesystem::path& input = {});
RunResult RunBuiltLumidex(const std::vector<std::string>& args,
                          const std::filesystem::path& folder);
#ifdef _WIN32
// The same with standard output a pipe, where Windows lines end in CR LF.
RunResult RunBuiltLumidexThroughPipe(const std::vector<std::string>& args,
                                     const std::filesystem::path& folder);
#endif
