// Finding an outside program that a test needs, such as Ghostscript or t1utils, on PATH.
#pragma once

#include <string>

// The path of the executable of that name in the first PATH folder that has one; empty when
// there is none, so that the test can skip and name the package to install.
std::string FindOnPath(const std::string& name);
