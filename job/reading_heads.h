// What other programs put in front of a document (internal to the job library): the additions of
// the line-screen rewriter at a file's head, and a printer job language header.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "job/document_reading.h"

// The first lines of a file, each without its line end.
struct LeadingLines {
    std::vector<std::string> text;
    std::vector<int64_t> starts; // offset of each line, then the offset after the last
};

// The rewriter's additions at the head of lines: how many, the screen left set, and the index
// of the first line of the document behind them.
ReadRewrite ReadRewriterHead(const LeadingLines& lines, std::size_t* documentLine);
// Whether the first line begins the rewriter's head comment.
bool BeginsRewriterHead(std::string_view first);
// A printer job language header: the universal exit, "@PJL" lines, then the PostScript from
// the line after "@PJL ENTER LANGUAGE = POSTSCRIPT" (its offset in *start). False otherwise.
bool ReadPjlHeader(const LeadingLines& lines, int64_t* start);
// Whether the first line begins a resource section: a file that is one font, procedure set or
// resource cut out of a document.
bool BeginsResourceFile(std::string_view first);
// Whether the first line begins with the universal exit of a printer job language.
bool BeginsPjl(std::string_view first);
