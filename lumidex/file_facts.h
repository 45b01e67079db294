// What the scripting modes tell of one file: a fixed row of named fields, each null, an
// integer, a text, a list of numbers or a list of texts, filled from the scanned job (or from
// the error that kept the file from being scanned) and written by the JSON and CSV writers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "job/job_records.h"
#include "lumidex/file_system.h"

enum class FactType : uint8_t { Null, Integer, Text, Numbers, Texts };

struct FactValue {
    FactType type = FactType::Null;
    int64_t integer = 0;
    std::string text;               // raw bytes: the writers make them valid UTF-8
    std::vector<std::string> items; // JSON numbers (Numbers) or raw texts (Texts)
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
    FieldCount
};

// The names of the fields, in the order the writers write them.
extern const std::array<const char*, FieldCount> factFieldNames;

using FileFacts = std::array<FactValue, FieldCount>;

// The facts of a scanned file: path as found, its job (scanned with the resource settings on)
// and its file entry. The length is the scanner's count where that is the file's length, else
// asked of the file system; a comment line longer than the
// scanner's line buffer is read on from the file, so values are whole.
FileFacts FactsOfScan(const std::string& path, const Job* job, const FileEntry* entry,
                      const FileSystem& fs);
// The facts of a file that could not be scanned: its path and name, the error, and the system's
// reason where one is known (else null).
FileFacts FactsOfFailure(const std::string& path, const std::string& error,
                         const std::string& reason = {});
