// The listing line of one file: flags, version, counted size, marker, base name, description.
#include <cstring>

#include "lumidex/listing/comment_value.h"
#include "lumidex/listing/kind_display.h"
#include "lumidex/listing/printing.h"
#include "lumidex/listing/terminal_text.h"
#include "lumidex/walk/paths.h"

namespace {

// Appends the number in decimal, right-aligned in width columns as printf's "%Wd" prints it;
// formatted by hand, since the listing's line is made for every file.
void AppendNumber(std::string* text, int64_t value, size_t width) {
    char digits[24];
    size_t n = 0;
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[n++] = '-';
    if (n < width) text->append(width - n, ' ');
    while (n > 0)
        text->push_back(digits[--n]);
}

// Appends the text as printf's "%-W.Ws" would print it: cut to width bytes, then padded.
void AppendField(std::string* text, const char* value, size_t width) {
    const size_t length = strnlen(value, width);
    text->append(value, length);
    text->append(width - length, ' ');
}

void AppendDescription(std::string* text, const FileEntry* entry, const Job* job, bool mask) {
    const KindDisplay& display = DisplayOfKind(entry->kind);
    std::string shown;
    TokenBuffer tokens;
    const char* value = nullptr;
    switch (display.listed) {
    case ListedDescription::None:
        return;
    case ListedDescription::Comment:
        value = FindCommentValue(job, display.describedBy, entry, &tokens).rest;
        break;
    case ListedDescription::FontName:
        value = entry->fontName;
        break;
    case ListedDescription::JobNumber:
        if (const char* number = FindCommentValue(job, display.describedBy, entry, &tokens).rest) {
            text->append("  Job Number ");
            AppendField(text, Displayed(number, mask, shown), 9);
        }
        return;
    }
    if (value != nullptr) {
        text->append("  ");
        AppendField(text, Displayed(value, mask, shown), 41);
    }
}

} // namespace

void AppendListingLine(std::string* text, const FileEntry* entry, const Job* job, bool mask) {
    text->reserve(text->size() + 128); // a line is about 80 bytes: one allocation, not four
    text->append(DisplayOfKind(entry->kind).flags);
    text->push_back(' ');
    if (entry->major >= 1 && entry->minor >= 0) {
        AppendNumber(text, entry->major, 0);
        text->push_back('.');
        AppendNumber(text, entry->minor, 0);
    } else {
        text->append("?.?");
    }
    text->push_back(' ');
    AppendNumber(text, entry->countedSize, 8);
    // The marker column: the job library counts no second kind of problem, so no file is
    // marked with "@ ".
    text->append("  ");
    if (entry->name == nullptr) {
        text->append("Unknown");
    } else {
        std::string shown;
        const char* name = Displayed(BaseName(entry->name).data(), mask, shown);
        const size_t length = std::strlen(name);
        if (length < 12) text->append(12 - length, ' ');
        text->append(name, length);
    }
    AppendDescription(text, entry, job, mask);
    text->push_back('\n');
}

int16_t PrintListingLineTo(FILE* out, const FileEntry* entry, const Job* job, bool mask) {
    if (entry == nullptr) return -1;
    std::string text;
    AppendListingLine(&text, entry, job, mask);
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
}

int16_t PrintListingLine(ListNode* entry, void* job) {
    return PrintListingLineTo(stdout, static_cast<const FileEntry*>(entry),
                              static_cast<const Job*>(job));
}
