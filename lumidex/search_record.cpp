// The search record shared by every directory search: the matches as one block of names, so a
// search over a large folder costs a few bytes a name and no allocation per name.
#include <algorithm>
#include <cstring>

#include "lumidex/search_record.h"

void AddSearchMatch(SearchRecord* record, std::string_view name) {
    record->starts.push_back(static_cast<uint32_t>(record->names.size()));
    record->names.append(name);
    record->names.push_back('\0');
}

namespace {

// A name's first eight bytes as one number that orders as the bytes do, NULs after its end.
uint64_t LeadingKey(const char* name) {
    uint64_t key = 0;
    int i = 0;
    for (; i < 8 && name[i] != '\0'; ++i)
        key = key << 8 | static_cast<unsigned char>(name[i]);
    return i == 0 ? 0 : key << (8 * (8 - i));
}

struct SortedName {
    uint64_t key;
    uint32_t start;
};

} // namespace

// Byte order, as strcmp gives it: the leading eight bytes decide most comparisons as one number;
// names that share them are compared on from there (when neither has ended within them).
void SortSearchMatches(SearchRecord* record) {
    const char* names = record->names.data();
    std::vector<SortedName> sorted;
    sorted.reserve(record->starts.size());
    for (const uint32_t start : record->starts)
        sorted.push_back({LeadingKey(names + start), start});
    std::sort(sorted.begin(), sorted.end(), [names](const SortedName& a, const SortedName& b) {
        if (a.key != b.key) return a.key < b.key;
        return (a.key & 0xFF) != 0 && std::strcmp(names + a.start + 8, names + b.start + 8) < 0;
    });
    for (size_t i = 0; i < sorted.size(); ++i)
        record->starts[i] = sorted[i].start;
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
