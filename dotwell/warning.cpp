// The one-line warning printer through which the program reports its own problems; the last
// text is kept for the summary lines of --each.
#include "dotwell/dotwell.h"
#include "dotwell/platform.h"

#include <string>

namespace dotwell {

namespace {
std::string last_text;
} // namespace

const std::string& last_warning() {
    return last_text;
}

void warning(std::string_view text) {
    last_text = text;
    std::string line = "***** Warning: ";
    line.append(text);
    line.push_back('\n');
    platform::write_all(platform::error_output, line.data(), line.size());
}

} // namespace dotwell
