// Fuzz target: an arbitrary file read and checked as lumidex --check does (the rewriter's head,
// a binary EPS file's sections, a font's name), its fonts resolved against a resident list made
// of the input's own bytes, and its report written as text and as JSON. The JSON must parse with
// the strict reader, with one finding read back for each finding made; the text must hold one
// line per error and warning (or one "ok" line) and one per note, or one "skipped" line.
#include <string>

#include "fuzz_input.h"
#include "lumidex/check/check_findings.h"
#include "lumidex/check/check_report.h"
#include "lumidex/script/named_reading.h"
#include "record_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SplitInput input = split_input(data, size);
    const std::string& path = memory_file(input.file, input.file_size);
    FileVerdict check = VerdictOfReading(path, ReadNamedDocument(path));

    const std::string control(reinterpret_cast<const char*>(input.control.data),
                              input.control.size);
    FontIndex index;
    AddToFontIndex(check, &index);
    ResolveFonts(&check, index, ParseResidentFonts(control));

    const std::string json = CheckJson(check);
    FUZZ_CHECK(!json.empty() && json.back() == '\n' && json.find('\n') == json.size() - 1);
    JsonValue object;
    FUZZ_CHECK(parse_json(json, &object));
    const bool skipped = check.role != CheckRole::Document;
    FUZZ_CHECK(object.type == JsonValue::Object && object.keys.size() == (skipped ? 6u : 5u));
    const JsonValue& findings = object.items[skipped ? 5 : 4];
    FUZZ_CHECK(findings.type == JsonValue::Array && findings.items.size() == check.findings.size());

    std::size_t shown = 0;
    std::size_t notes = 0;
    for (const Finding& finding : check.findings)
        (finding.severity != Severity::Note ? shown : notes) += 1;
    const std::string text = CheckText(check, true);
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    FUZZ_CHECK(lines == (skipped ? 1 : (shown == 0 ? 1 : shown) + notes));
    return 0;
}
