// The search record shared by every directory search: the matches as one block of names, so a
// search over a large folder costs a few bytes a name and no allocation per name.
#include <algorithm>
#include <cstring>

#include "lumidex/walk/search_record.h"

void AddSearchMatch(SearchRecord* record, std::string_view name) {
    record->starts.push_back(static_cast<uint32_t>(record->names.size()));
    record->names.append(name);
    record->names.push_back('\0');
}

void SortSearchMatches(SearchRecord* record) {
    const char* names = record->names.data();
    std::sort(record->starts.begin(), record->starts.end(),
              [names](uint32_t a, uint32_t b) { return std::strcmp(names + a, names + b) < 0; });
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
