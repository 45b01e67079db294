// Model of the line reader for the fuzz targets.
#include "line_model.h"

int model_fetch_line(const std::string& file, size_t* pos, int capacity, std::string* line) {
    line->clear();
    int count = 0;
    while (count < capacity - 1) {
        if (*pos >= file.size()) return count > 0 ? count : -1;
        char byte = file[(*pos)++];
        line->push_back(byte);
        ++count;
        if (byte == '\n' || byte == '\r') {
            char pair = byte == '\n' ? '\r' : '\n';
            // The second byte is taken without looking at the capacity: with capacity 3, the bytes
            // a, CR, LF all go into the line and the count is 3, one more than the loop's limit.
            if (*pos < file.size() && file[*pos] == pair) {
                line->push_back(file[(*pos)++]);
                ++count;
            }
            return count;
        }
    }
    return count;
}
