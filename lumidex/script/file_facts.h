// What the scripting modes tell of one file: a fixed row of named fields, each null, an
// integer, a truth value, a text, a list of numbers or of texts, or a few named values, filled
// from the file's reading (or from the error that kept it from being read) and written by the
// JSON and CSV writers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "job/document_reading.h"

enum class FactType : uint8_t { Null, Integer, Boolean, Text, Numbers, Texts, Fields };

struct FactValue {
    FactType type = FactType::Null;
    int64_t integer = 0;
    std::string text;               // raw bytes: the writers make them valid UTF-8
    std::vector<std::string> items; // JSON numbers (Numbers) or raw texts (Texts)
    // Fields: names, each with its value as JSON writes it (a number, true, false or null).
    std::vector<std::pair<std::string, std::string>> fields;
};

enum FactField : std::size_t {
    FieldPath,
    FieldName,
    FieldKind,
    FieldType,
    FieldFlags,
    FieldVersion,
    FieldPrintedSize,
    FieldLength,
    FieldTitle,
    FieldFor,
    FieldCreator,
    FieldCreationDate,
    FieldPages,
    FieldBoundingBox,
    FieldFontName,
    FieldProcset,
    FieldJobNumber,
    FieldError,
    FieldReason, // the system's reason beside the error: "Permission denied"
    FieldNeededFonts,
    FieldSuppliedFonts,
    FieldLanguageLevel,
    FieldHiresBoundingBox,
    FieldRequestedFonts,
    FieldFontsIncomplete,
    FieldPreview,
    FieldDocumentKind,
    FieldDocumentType,
    FieldRewritten,
    FieldWrapper,
    FieldCount
};

// The names of the fields, in the order the writers write them.
extern const std::array<const char*, FieldCount> factFieldNames;

using FileFacts = std::array<FactValue, FieldCount>;

// The facts of a file read: path as found, and its reading. kind, type, flags and version are
// the file's as the listing shows them; the values, pages, boxes and fonts its document's.
FileFacts FactsOfReading(const std::string& path, const DocumentReading& reading);
// The same into a row that held another file's facts: every field is set again, and the texts
// and lists keep their room, so a row reused from file to file costs no allocation of its own.
void FillFactsOfReading(const std::string& path, const DocumentReading& reading, FileFacts* row);
// The facts of a file that could not be scanned: its path and name, the error, and the system's
// reason where one is known (else null).
FileFacts FactsOfFailure(const std::string& path, const std::string& error,
                         const std::string& reason = {});
