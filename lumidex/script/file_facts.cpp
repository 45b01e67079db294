// The facts of one file for the scripting modes, from its reading: kind, version and sizes as the
// listing has them, the values of its document's own comments decoded, its bounding boxes and
// counts, its font lists, and what stands around its document.
#include "lumidex/script/file_facts.h"

#include "lumidex/listing/kind_display.h"
#include "lumidex/script/text_value.h"
#include "lumidex/walk/paths.h"

const std::array<const char*, FieldCount> factFieldNames = {
    "path",
    "name",
    "kind",
    "type",
    "flags",
    "version",
    "printed_size",
    "length",
    "title",
    "for",
    "creator",
    "creation_date",
    "pages",
    "bounding_box",
    "font_name",
    "procset",
    "job_number",
    "error",
    "reason",
    "needed_fonts",
    "supplied_fonts",
    "language_level",
    "hires_bounding_box",
    "requested_fonts",
    "fonts_incomplete",
    "preview",
    "document_kind",
    "document_type",
    "rewritten",
    "wrapper",
};

namespace {

FactValue Integer(int64_t value) {
    FactValue fact;
    fact.type = FactType::Integer;
    fact.integer = value;
    return fact;
}

FactValue Boolean(bool value) {
    FactValue fact;
    fact.type = FactType::Boolean;
    fact.integer = value ? 1 : 0;
    return fact;
}

FactValue Text(std::string text) {
    FactValue fact;
    fact.type = FactType::Text;
    fact.text = std::move(text);
    return fact;
}

FactValue List(FactType type, std::vector<std::string> items) {
    FactValue fact;
    fact.type = type;
    fact.items = std::move(items);
    return fact;
}

FactValue TextOf(const DocumentReading& reading, KeywordCode code) {
    const ReadComment* comment = ReadValueOf(reading, code);
    return comment != nullptr ? Text(TextValue(comment->rest)) : FactValue{};
}

// An integer where the first argument is one, else the text of the value.
FactValue CountOf(const DocumentReading& reading, KeywordCode code) {
    const ReadComment* comment = ReadValueOf(reading, code);
    if (comment == nullptr) return {};
    if (!comment->arguments.empty())
        if (std::optional<long long> count = DecimalInteger(comment->arguments[0]))
            return Integer(*count);
    return Text(TextValue(comment->rest));
}

FactValue BoxOf(const DocumentReading& reading, KeywordCode code) {
    const ReadComment* comment = ReadValueOf(reading, code);
    if (comment == nullptr) return {};
    const std::vector<std::string_view> words(comment->arguments.begin(), comment->arguments.end());
    std::optional<std::vector<std::string>> box = FourNumbers(words);
    return box ? List(FactType::Numbers, *box) : FactValue{};
}

FactValue NamesOf(const ReadNames& names) {
    return List(FactType::Texts, names.names);
}

FactValue PreviewOf(ReadPreview preview) {
    switch (preview) {
    case ReadPreview::Tiff:
        return Text("tiff");
    case ReadPreview::Wmf:
        return Text("wmf");
    case ReadPreview::Epsi:
        return Text("epsi");
    case ReadPreview::None:
        break;
    }
    return {};
}

FactValue RewrittenOf(const ReadRewrite& rewrite) {
    if (!rewrite.found) return {};
    FactValue fact;
    fact.type = FactType::Fields;
    fact.fields = {
        {"line_screen", rewrite.lineScreen >= 0 ? std::to_string(rewrite.lineScreen) : "null"},
        {"timing", rewrite.timing ? "true" : "false"},
        {"times", std::to_string(std::max(rewrite.headComments, rewrite.screenBlocks))},
    };
    return fact;
}

std::string VersionOf(int16_t major, int16_t minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

} // namespace

FileFacts FactsOfReading(const std::string& path, const DocumentReading& reading) {
    FileFacts facts;
    facts[FieldPath] = Text(path);
    facts[FieldName] = Text(std::string(BaseName(path)));
    const KindDisplay& display = DisplayOfKind(reading.kind);
    facts[FieldKind] = Integer(reading.kind);
    facts[FieldType] = Text(display.name);
    facts[FieldFlags] = Text(display.flags);
    if (reading.major >= 1 && reading.minor >= 0)
        facts[FieldVersion] = Text(VersionOf(reading.major, reading.minor));
    facts[FieldPrintedSize] = Integer(reading.printedSize);
    if (reading.length >= 0) facts[FieldLength] = Integer(reading.length);
    facts[FieldTitle] = TextOf(reading, KeywordTitle);
    facts[FieldFor] = TextOf(reading, KeywordFor);
    facts[FieldCreator] = TextOf(reading, KeywordCreator);
    facts[FieldCreationDate] = TextOf(reading, KeywordCreationDate);
    facts[FieldPages] = CountOf(reading, KeywordPages);
    facts[FieldBoundingBox] = BoxOf(reading, KeywordBoundingBox);
    if (!reading.fontName.empty()) facts[FieldFontName] = Text(reading.fontName);
    facts[FieldProcset] = TextOf(reading, KeywordBeginProcSet);
    facts[FieldJobNumber] = TextOf(reading, KeywordLINOJobNumber);
    facts[FieldNeededFonts] = NamesOf(reading.neededFonts);
    facts[FieldSuppliedFonts] = NamesOf(reading.suppliedFonts);
    facts[FieldLanguageLevel] = CountOf(reading, KeywordLanguageLevel);
    facts[FieldHiresBoundingBox] = BoxOf(reading, KeywordHiResBoundingBox);
    facts[FieldRequestedFonts] = NamesOf(reading.requestedFonts);
    facts[FieldFontsIncomplete] = Boolean(FontsIncomplete(reading));
    facts[FieldPreview] = PreviewOf(reading.preview);
    facts[FieldDocumentKind] = Integer(reading.documentKind);
    facts[FieldDocumentType] = Text(DisplayOfKind(reading.documentKind).name);
    facts[FieldRewritten] = RewrittenOf(reading.rewrite);
    facts[FieldWrapper] = reading.wrapper == ReadWrapper::Pjl ? Text("pjl") : FactValue{};
    return facts;
}

FileFacts FactsOfFailure(const std::string& path, const std::string& error,
                         const std::string& reason) {
    FileFacts facts;
    facts[FieldPath] = Text(path);
    facts[FieldName] = Text(std::string(BaseName(path)));
    facts[FieldError] = Text(error);
    if (!reason.empty()) facts[FieldReason] = Text(reason);
    return facts;
}
