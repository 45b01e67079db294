// The two writers of the scripting modes: JSON Lines (one object per file) and CSV (RFC 4180,
// with a header row). Both write the same fields in the same order and are valid whatever the
// file held: text is made valid UTF-8 (other bytes read as Latin-1) and control bytes escaped.
#pragma once

#include <cstdio>
#include <string>

#include "lumidex/file_facts.h"

// One JSON object on one line: every field by its name, null where the value is absent.
std::string JsonLine(const FileFacts& facts);
// The header row: the field names.
std::string CsvHeader();
// One row: an absent value is an empty field, a list its items joined by a blank. A field is
// quoted when it holds a comma, a quote, a CR or an LF; control bytes other than CR, LF and tab
// are written as \u00XX, as in JSON. Rows end in CR LF.
std::string CsvRow(const FileFacts& facts);
