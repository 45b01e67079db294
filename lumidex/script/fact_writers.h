// The two writers of the scripting modes: JSON Lines (one object per file) and CSV (RFC 4180,
// with a header row). Both write the same fields in the same order and are valid whatever the
// file held: text is made valid UTF-8 (other bytes read as Windows-1252 or Latin-1) and control
// bytes escaped.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "lumidex/script/file_facts.h"

// One JSON object on one line: every field by its name, null where the value is absent.
std::string JsonLine(const FileFacts& facts);
// A JSON string of the raw bytes, valid UTF-8 and escaped as the records write their texts.
void AppendJsonString(std::string& out, std::string_view raw);
// The header row: the field names.
std::string CsvHeader();
// One row: an absent value is an empty field, a list its items joined by a blank. A field is
// quoted when it holds a comma, a quote, a CR or an LF; control bytes other than CR, LF and tab
// are written as \u00XX, as in JSON. Rows end in CR LF.
// For a spreadsheet, a field that begins with =, +, -, @, tab or CR (a formula, to a
// spreadsheet) is quoted and begins with an apostrophe, so that it shows as text and never runs.
std::string CsvRow(const FileFacts& facts, bool spreadsheet = false);
