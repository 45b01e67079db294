// Output to a FILE kept in memory, through open_memstream; on Windows, which has no memory
// streams, to a temporary file read back.
#include "support/captured_output.h"

#include <cstdlib>
#ifdef _WIN32
#include "windows/temporary_file.h"
#endif

#ifdef _WIN32
CapturedOutput::CapturedOutput() : file_(temporary_file::Open()) {
    if (file_ == nullptr) {
        std::perror("no temporary file for the test");
        std::abort();
    }
}

CapturedOutput::~CapturedOutput() {
    std::fclose(file_);
}

std::string CapturedOutput::Text() {
    std::fflush(file_);
    const long end = std::ftell(file_);
    std::string text(static_cast<std::size_t>(end < 0 ? 0 : end), '\0');
    std::rewind(file_);
    text.resize(std::fread(text.data(), 1, text.size(), file_));
    std::fseek(file_, 0, SEEK_END);
    return text;
}
#else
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
#endif
