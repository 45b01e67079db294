// Output to a FILE kept in memory, through open_memstream.
#include "support/captured_output.h"

#include <cstdlib>

CapturedOutput::CapturedOutput() : file_(open_memstream(&buffer_, &size_)) {
    if (file_ == nullptr) {
        std::perror("no memory stream for the test");
        std::abort();
    }
}

CapturedOutput::~CapturedOutput() {
    std::fclose(file_);
    std::free(buffer_);
}

std::string CapturedOutput::Text() {
    std::fflush(file_);
    return std::string(buffer_, size_);
}
