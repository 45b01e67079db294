// The sink that appends to a string: the rewrite over memory, as tests and fuzz targets check it.
#include "dotwell/dotwell.h"

namespace dotwell {

namespace {

int append(void* state, const unsigned char* bytes, size_t length) {
    static_cast<std::string*>(state)->append(reinterpret_cast<const char*>(bytes), length);
    return 0;
}

} // namespace

ByteSink string_sink(std::string& out) {
    return {append, &out};
}

} // namespace dotwell
