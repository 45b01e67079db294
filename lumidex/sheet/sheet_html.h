// The job sheet's HTML (lumidex --sheet): a page of cards, one per file, written as plain text
// functions. Every text from a file or a command line (names, titles, fonts, messages) is made
// valid UTF-8 as the scripting modes make it and escaped, so that it shows as text, never as
// markup.
#pragma once

#include <string>
#include <string_view>

#include "lumidex/check/check_records.h"
#include "lumidex/check/check_report.h"
#include "lumidex/script/file_facts.h"

// The raw bytes as HTML text: valid UTF-8, & < > " ' as references, control bytes as U+FFFD.
void AppendHtmlText(std::string& out, std::string_view raw);

// The facts of a file a card shows: name and path, flags and kind, title, creator, pages,
// bounding box, fonts needed and supplied; each absent value left out.
std::string SheetFactsHtml(const FileFacts& facts);

// A file's card: its thumbnail and facts (prepared where the file was read) and, for a
// document, its missing fonts and its findings marked by severity; a font file, a query or
// another file that is no document gets a small card saying why it was skipped.
// prepared: the thumbnail (for a document) and the facts.
std::string SheetCardHtml(const FileVerdict& check, const std::string& prepared);

struct SheetHeader {
    std::string folder; // the operands, as given
    std::string date;   // when the sheet was made
    std::string device;
    CheckTotals totals;
};

// The whole page: styles inline, the header with the check's summary, then the cards.
std::string SheetPageHtml(const SheetHeader& header, const std::string& cards);
