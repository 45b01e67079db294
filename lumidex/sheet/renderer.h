// Starting the renderer that draws the job sheet's thumbnails (platform layer): Ghostscript,
// found on PATH, run with an argument vector and no shell, its standard input empty, its output
// and messages kept, and ended when its time is up.
#pragma once

#include <string>
#include <vector>

struct RendererRun {
    bool started = false;  // false: it could not be started; failure says why
    bool timedOut = false; // it was ended after its time
    int status = -1;       // its exit status, where it exited
    std::string output;    // its standard output
    std::string messages;  // its standard error
    std::string failure;
};

// The renderer's name as the sheet says it: "gs", or "gswin64c" on Windows.
const char* RendererName();
// The renderer's full path where a file of its name is on PATH (and may run), else empty.
std::string FindRenderer();
// Runs program with args (args[0] its name), for at most seconds.
RendererRun RunRenderer(const std::string& program, const std::vector<std::string>& args,
                        int seconds);
