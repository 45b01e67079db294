// The one-line warning printer through which the program reports its own problems.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

#include <string>

namespace dotwell {

void warning(std::string_view text) {
    std::string line = "***** Warning: ";
    line.append(text);
    line.push_back('\n');
    platform::write_all(platform::error_output, line.data(), line.size());
}

} // namespace dotwell
