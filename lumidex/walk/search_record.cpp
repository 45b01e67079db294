// The search record shared by every directory search: the matches as one block of names, so a
// search over a large folder costs a few bytes a name and no allocation per name.
#include <algorithm>
#include <bit>
#include <cstring>

#include "lumidex/walk/search_record.h"

void AddSearchMatch(SearchRecord* record, std::string_view name) {
    record->starts.push_back(static_cast<uint32_t>(record->names.size()));
    record->names.append(name);
    record->names.push_back('\0');
}

namespace {

// A name's first eight bytes as one number that orders as the bytes do, zeros after its end. Where
// eight bytes follow the name's start in the block, one load takes them and the bytes past the
// name's NUL (the next names') are cleared.
uint64_t LeadingKey(const std::string& names, uint32_t start) {
    const char* name = names.data() + start;
    if constexpr (std::endian::native == std::endian::little) {
        if (names.size() - start >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, name, 8);
            // The lowest byte that is zero sets the lowest bit here, whatever the bytes above it.
            const uint64_t zeros = (bytes - 0x0101010101010101u) & ~bytes & 0x8080808080808080u;
            if (zeros != 0) {
                const int kept = std::countr_zero(zeros) / 8;
                bytes = kept == 0 ? 0 : bytes & (~uint64_t{0} >> (64 - 8 * kept));
            }
            return __builtin_bswap64(bytes); // the first byte at the top
        }
    }
    uint64_t key = 0;
    int i = 0;
    for (; i < 8 && name[i] != '\0'; ++i)
        key = key << 8 | static_cast<unsigned char>(name[i]);
    return i == 0 ? 0 : key << (8 * (8 - i));
}

} // namespace

// Byte order, as strcmp gives it: the leading eight bytes decide most comparisons as one number;
// names that share them are compared on from there (when neither has ended within them).
void SortSearchMatches(SearchRecord* record) {
    const std::string& names = record->names;
    std::sort(record->starts.begin(), record->starts.end(), [&names](uint32_t a, uint32_t b) {
        const uint64_t keyA = LeadingKey(names, a);
        const uint64_t keyB = LeadingKey(names, b);
        if (keyA != keyB) return keyA < keyB;
        return (keyA & 0xFF) != 0 && std::strcmp(names.data() + a + 8, names.data() + b + 8) < 0;
    });
}

bool FindNext(SearchRecord* record) {
    if (record->next >= record->starts.size()) return false;
    record->found.assign(record->names.data() + record->starts[record->next]);
    ++record->next;
    return true;
}

bool StartSearch(SearchRecord* record) {
    record->next = 0;
    return FindNext(record);
}

void ClearSearch(SearchRecord* record) {
    SearchRecord* const subfolders = record->subfolders;
    *record = SearchRecord{};
    record->subfolders = subfolders;
}

void FailSearch(SearchRecord* record, std::string_view reason) {
    ClearSearch(record);
    record->failure.assign(reason);
}
