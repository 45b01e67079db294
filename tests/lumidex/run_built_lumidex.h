// Runs the built lumidex binary (or another program) in a chosen folder and captures what it
// prints, through the tests' one child-process runner (support/child_process.h), with its time
// limit so that a hang fails the test instead of stopping the suite.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

using RunResult = ChildRun;

// The child starts in folder (of any length) with its standard input read from input, or the
// null device when input is empty.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, int seconds = 20,
                     const std::filesystem::path& input = {});
RunResult RunBuiltLumidex(const std::vector<std::string>& args,
                          const std::filesystem::path& folder);
// What RunBuiltLumidex starts, for a test that sets more of it (where the output goes, what the
// child does before the start).
ChildCommand BuiltLumidexCommand(const std::vector<std::string>& args,
                                 const std::filesystem::path& folder);
#ifdef _WIN32
// The same with standard output a pipe, where Windows lines end in CR LF.
RunResult RunBuiltLumidexThroughPipe(const std::vector<std::string>& args,
                                     const std::filesystem::path& folder);
#endif
