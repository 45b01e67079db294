// Writing the job sheet whole (platform layer): its bytes go to a temporary file of its own
// beside the sheet's name, which is renamed over that name once complete, so that the name
// never holds half a sheet.
#pragma once

#include <string>

// False with the system's reason when the sheet could not be written; the temporary file is
// gone then.
bool WriteSheetFile(const std::string& path, const std::string& bytes, std::string* reason);
