// The facts of one file for the scripting modes, from its reading: kind, version and sizes as the
// listing has them, the values of its document's own comments decoded, its bounding boxes and
// counts, its font lists, and what stands around its document.
#include "lumidex/script/file_facts.h"

#include "lumidex/listing/kind_display.h"
#include "lumidex/script/text_value.h"
#include "lumidex/walk/paths.h"

// Turns a file's reading, or the error that stood in its way, into one row of typed values that
// the writers walk by index. A field starts as null and a setter changes it only when the reading
// has a value for it, so an absent value needs no code of its own. This table pairs with the
// FactField enumeration by position alone: a new field goes into both at the same place, since a
// name left out would shift those after it and leave a null pointer at the end.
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

// A field emptied for a new file: its text and lists keep their room.
void Clear(FactValue& fact) {
    // The writers go by the type, yet the text must be emptied as well, because SetVersionOf
    // appends to it.
    fact.type = FactType::Null;
    fact.integer = 0;
    fact.text.clear();
    fact.items.clear();
    fact.fields.clear();
}

void SetInteger(FactValue& fact, int64_t value) {
    fact.type = FactType::Integer;
    fact.integer = value;
}

void SetBoolean(FactValue& fact, bool value) {
    fact.type = FactType::Boolean;
    fact.integer = value ? 1 : 0;
}

// The facts of a reading are set in their places in the row: a row of temporaries moved into it
// cost more than all the rest of a record.
void SetText(FactValue& fact, std::string_view text) {
    fact.type = FactType::Text;
    fact.text.assign(text);
}

void SetCommentText(FactValue& fact, const ReadComment& comment) {
    fact.type = FactType::Text;
    AssignTextValue(comment.rest, &fact.text);
}

// Without such a comment in the reading the field stays as Clear left it, null.
void SetTextOf(FactValue& fact, const DocumentReading& reading, KeywordCode code) {
    if (const ReadComment* comment = ReadValueOf(reading, code)) SetCommentText(fact, *comment);
}

// An integer where the first argument is one, else the text of the value.
void SetCountOf(FactValue& fact, const DocumentReading& reading, KeywordCode code) {
    const ReadComment* comment = ReadValueOf(reading, code);
    if (comment == nullptr) return;
    // Only the first argument is tried: arguments 12 and 1 give the integer 12. The field can
    // therefore be an integer in one record and a text in the next.
    if (!comment->arguments.empty())
        if (std::optional<long long> count = DecimalInteger(comment->arguments[0])) {
            SetInteger(fact, *count);
            return;
        }
    SetCommentText(fact, *comment);
}

void SetBoxOf(FactValue& fact, const DocumentReading& reading, KeywordCode code) {
    const ReadComment* comment = ReadValueOf(reading, code);
    if (comment == nullptr) return;
    // The type is set only once FourNumbers succeeds; otherwise the field stays null, whatever the
    // items hold by then.
    if (FourNumbers(comment->arguments, &fact.items)) fact.type = FactType::Numbers;
}

// An empty list is still of type Texts, so JSON shows it as [] and not as null.
void SetNamesOf(FactValue& fact, const ReadNames& names) {
    fact.type = FactType::Texts;
    fact.items = names.names;
}

// A null pointer stands for no preview, and the caller then leaves the field null.
const char* PreviewName(ReadPreview preview) {
    switch (preview) {
    case ReadPreview::Tiff:
        return "tiff";
    case ReadPreview::Wmf:
        return "wmf";
    case ReadPreview::Epsi:
        return "epsi";
    case ReadPreview::None:
        break;
    }
    return nullptr;
}

// The values are pieces of JSON that the writer puts out unquoted, so each must be a number, true,
// false or null. A negative line screen becomes null, and times is the larger of the two counts: 1
// head comment and 2 screen blocks give 2.
void SetRewrittenOf(FactValue& fact, const ReadRewrite& rewrite) {
    fact.type = FactType::Fields;
    fact.fields = {
        {"line_screen", rewrite.lineScreen >= 0 ? std::to_string(rewrite.lineScreen) : "null"},
        {"timing", rewrite.timing ? "true" : "false"},
        {"times", std::to_string(std::max(rewrite.headComments, rewrite.screenBlocks))},
    };
}

// Appends, so the text must be empty on entry: major 3 and minor 0 give 3.0, where a leftover text
// would stand in front.
void SetVersionOf(FactValue& fact, int16_t major, int16_t minor) {
    fact.type = FactType::Text;
    fact.text.append(std::to_string(major)).append(".").append(std::to_string(minor));
}

} // namespace

void FillFactsOfReading(const std::string& path, const DocumentReading& reading, FileFacts* row) {
    FileFacts& facts = *row;
    // Has to come first: many of the setters below are conditional, and a field they skip would
    // otherwise keep the value of the file before. The error and the reason are not set here at
    // all and become null through this alone.
    for (FactValue& fact : facts)
        Clear(fact);
    SetText(facts[FieldPath], path);
    SetText(facts[FieldName], BaseName(path));
    const KindDisplay& display = DisplayOfKind(reading.kind);
    SetInteger(facts[FieldKind], reading.kind);
    SetText(facts[FieldType], display.name);
    SetText(facts[FieldFlags], display.flags);
    if (reading.major >= 1 && reading.minor >= 0)
        SetVersionOf(facts[FieldVersion], reading.major, reading.minor);
    SetInteger(facts[FieldPrintedSize], reading.printedSize);
    // A length of 0 is written as a number; only a negative one leaves the field null.
    if (reading.length >= 0) SetInteger(facts[FieldLength], reading.length);
    SetTextOf(facts[FieldTitle], reading, KeywordTitle);
    SetTextOf(facts[FieldFor], reading, KeywordFor);
    SetTextOf(facts[FieldCreator], reading, KeywordCreator);
    SetTextOf(facts[FieldCreationDate], reading, KeywordCreationDate);
    SetCountOf(facts[FieldPages], reading, KeywordPages);
    SetBoxOf(facts[FieldBoundingBox], reading, KeywordBoundingBox);
    if (!reading.fontName.empty()) SetText(facts[FieldFontName], reading.fontName);
    SetTextOf(facts[FieldProcset], reading, KeywordBeginProcSet);
    SetTextOf(facts[FieldJobNumber], reading, KeywordLINOJobNumber);
    SetNamesOf(facts[FieldNeededFonts], reading.neededFonts);
    SetNamesOf(facts[FieldSuppliedFonts], reading.suppliedFonts);
    SetCountOf(facts[FieldLanguageLevel], reading, KeywordLanguageLevel);
    SetBoxOf(facts[FieldHiresBoundingBox], reading, KeywordHiResBoundingBox);
    SetNamesOf(facts[FieldRequestedFonts], reading.requestedFonts);
    SetBoolean(facts[FieldFontsIncomplete], FontsIncomplete(reading));
    if (const char* preview = PreviewName(reading.preview)) SetText(facts[FieldPreview], preview);
    // The document's own kind, held apart from the file's kind set above; both get their names
    // from DisplayOfKind.
    SetInteger(facts[FieldDocumentKind], reading.documentKind);
    SetText(facts[FieldDocumentType], DisplayOfKind(reading.documentKind).name);
    if (reading.rewrite.found) SetRewrittenOf(facts[FieldRewritten], reading.rewrite);
    if (reading.wrapper == ReadWrapper::Pjl) SetText(facts[FieldWrapper], "pjl");
}

FileFacts FactsOfReading(const std::string& path, const DocumentReading& reading) {
    FileFacts facts;
    FillFactsOfReading(path, reading, &facts);
    return facts;
}

FileFacts FactsOfFailure(const std::string& path, const std::string& error,
                         const std::string& reason) {
    // A fresh row is null throughout, so whatever is not set here, the kind and the font lists
    // among them, is written as absent.
    FileFacts facts;
    SetText(facts[FieldPath], path);
    SetText(facts[FieldName], BaseName(path));
    SetText(facts[FieldError], error);
    // An empty reason stays null, so that JSON shows null and not an empty text.
    if (!reason.empty()) SetText(facts[FieldReason], reason);
    return facts;
}
