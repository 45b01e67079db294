// The listing line of one file: flags, version, counted size, marker, base name, description.
#include <cinttypes>
#include <cstring>

#include "lumidex/comment_value.h"
#include "lumidex/kind_display.h"
#include "lumidex/paths.h"
#include "lumidex/printing.h"
#include "lumidex/terminal_text.h"

namespace {

// Each description brings its own two leading spaces, so a kind or file without one adds nothing
// to the line. The masked copy lives in shown, which must therefore outlast the printing.
void PrintDescription(FILE* out, const FileEntry* entry, const Job* job, bool mask) {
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
        // Printed here because its label and width differ from the shared 41 columns below;
        // without a value the label is left out as well.
        if (const char* number = FindCommentValue(job, display.describedBy, entry, &tokens).rest)
            std::fprintf(out, "  Job Number %-9.9s", Displayed(number, mask, shown));
        return;
    }
    if (value != nullptr) std::fprintf(out, "  %-41.41s", Displayed(value, mask, shown));
}

} // namespace

int16_t PrintListingLineTo(FILE* out, const FileEntry* entry, const Job* job, bool mask) {
    if (entry == nullptr) return -1;
    std::fprintf(out, "%s ", DisplayOfKind(entry->kind).flags);
    // Both parts must be in range or neither is shown: 3 and 0 print "3.0", while 0 and 5 print
    // "?.?".
    if (entry->major >= 1 && entry->minor >= 0)
        std::fprintf(out, "%d.%d", entry->major, entry->minor);
    else
        std::fputs("?.?", out);
    // Eight is a minimum width: a longer size is printed whole and shifts the rest of the line
    // right.
    std::fprintf(out, " %8" PRId64, entry->countedSize);
    // The marker column: the job library counts no second kind of problem, so no file is
    // marked with "@ ".
    std::fputs("  ", out);
    if (entry->name == nullptr) {
        std::fputs("Unknown", out);
    } else {
        std::string shown;
        // Passing data() to %s relies on the base name running to the end of the NUL-terminated
        // name. Names under 12 bytes are right-aligned, longer ones aren't cut.
        std::fprintf(out, "%12s", Displayed(BaseName(entry->name).data(), mask, shown));
    }
    PrintDescription(out, entry, job, mask);
    std::fputs("\n", out);
    return 0;
}

int16_t PrintListingLine(ListNode* entry, void* job) {
    // Leaves mask at its default of false, so control bytes reach standard output unchanged.
    return PrintListingLineTo(stdout, static_cast<const FileEntry*>(entry),
                              static_cast<const Job*>(job));
}
