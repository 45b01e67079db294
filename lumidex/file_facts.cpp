// The facts of one file for the scripting modes, from its scanned job: kind, version and sizes,
// the values of its comments decoded, its bounding boxes and counts, and its font lists.
#include "lumidex/file_facts.h"

#include <cstdio>

#include "job/resource_keywords.h"
#include "job/resource_names.h"
#include "job/tokenizer.h"
#include "lumidex/kind_display.h"
#include "lumidex/line_rest.h"
#include "lumidex/paths.h"
#include "lumidex/text_value.h"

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
};

namespace {

// A value longer than this is cut here: far beyond any real title, and it bounds what one
// line can make the program hold.
constexpr std::size_t longestValue = std::size_t{1} << 20;

FactValue Integer(int64_t value) {
    FactValue fact;
    fact.type = FactType::Integer;
    fact.integer = value;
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

// The first comment of a code in the file, split into tokens.
struct Comment {
    const CommentRecord* record = nullptr;
    TokenBuffer tokens;
};

// The codes whose first record gives a fact, and each one's slot.
constexpr std::array<KeywordCode, 10> factCodes = {KeywordTitle,         KeywordFor,
                                                   KeywordCreator,       KeywordCreationDate,
                                                   KeywordPages,         KeywordBoundingBox,
                                                   KeywordBeginProcSet,  KeywordLINOJobNumber,
                                                   KeywordLanguageLevel, KeywordHiResBoundingBox};

// The first record of each of those codes in the file, found in one pass over the comments.
struct FirstRecords {
    std::array<const CommentRecord*, factCodes.size()> of{};
    const CommentRecord* operator[](KeywordCode code) const {
        for (std::size_t i = 0; i < factCodes.size(); ++i)
            if (factCodes[i] == code) return of[i];
        return nullptr;
    }
};

void FindFirstRecords(const Job* job, const FileEntry* entry, FirstRecords& first) {
    const OrderedList* comments = &job->comments;
    for (const ListNode* node = ListNth(comments, 0); node != nullptr;
         node = ListNext(comments, node)) {
        const auto* record = static_cast<const CommentRecord*>(node);
        if (record->fileId != entry->id) continue;
        for (std::size_t i = 0; i < factCodes.size(); ++i)
            if (factCodes[i] == record->code && first.of[i] == nullptr) first.of[i] = record;
    }
}

bool Find(const FirstRecords& first, KeywordCode code, Comment& comment) {
    comment.record = first[code];
    return comment.record != nullptr && TokenizeComment(&comment.tokens, comment.record->text,
                                                        comment.record->length) != nullptr;
}

bool EndsLine(const CommentRecord* record) {
    const char last = record->length > 0 ? record->text[record->length - 1] : '\0';
    return last == '\n' || last == '\r';
}

// The comment's rest of line, whole: a line cut by the line buffer is read on from the file.
std::string WholeRest(const Comment& comment, const std::string& path) {
    std::string rest = GetRestOfLine(&comment.tokens);
    if (EndsLine(comment.record)) return rest;
    const CommentRecord* record = comment.record;
    std::string more = ReadLineRest(path, record->position + record->length,
                                    longestValue > rest.size() ? longestValue - rest.size() : 0);
    if (rest.empty()) { // the kept piece ended in the blanks before the value
        const std::size_t start = more.find_first_not_of(" \t\v\f");
        more.erase(0, start == std::string::npos ? more.size() : start);
    }
    return rest + more;
}

FactValue TextOf(const FirstRecords& first, KeywordCode code, const std::string& path) {
    Comment comment;
    if (!Find(first, code, comment)) return {};
    return Text(TextValue(WholeRest(comment, path)));
}

// An integer where the first argument is one, else the text of the value.
FactValue CountOf(const FirstRecords& first, KeywordCode code, const std::string& path) {
    Comment comment;
    if (!Find(first, code, comment)) return {};
    if (const char* first = GetToken(&comment.tokens, 1))
        if (std::optional<long long> count = DecimalInteger(first)) return Integer(*count);
    return Text(TextValue(WholeRest(comment, path)));
}

FactValue BoxOf(const FirstRecords& first, KeywordCode code) {
    Comment comment;
    if (!Find(first, code, comment)) return {};
    std::vector<std::string_view> words;
    for (int16_t i = 1; const char* word = GetToken(&comment.tokens, i); ++i)
        words.emplace_back(word);
    std::optional<std::vector<std::string>> box = FourNumbers(words);
    return box ? List(FactType::Numbers, *box) : FactValue{};
}

FactValue NamesOf(const ResourceNames* names, ResourceNameList ResourceNames::*list) {
    std::vector<std::string> items;
    if (names != nullptr)
        for (const std::string* name : (names->*list).inOrder)
            items.push_back(*name);
    return List(FactType::Texts, std::move(items));
}

// The scanner counts every byte of a file it reads line by line, to its end, and sizes an
// unknown file by its length, so those counts are the length and spare a status query per file.
// Only a binary EPS file (counted as 0) and a packed font (counted twice) are asked for.
int64_t LengthOf(const std::string& path, const FileEntry* entry, const FileSystem& fs) {
    if (entry->kind != KindBinaryEps && entry->kind != KindPackedFont) return entry->countedSize;
    return fs.file_length != nullptr ? fs.file_length(&fs, path) : -1;
}

} // namespace

FileFacts FactsOfScan(const std::string& path, const Job* job, const FileEntry* entry,
                      const FileSystem& fs) {
    FileFacts facts;
    facts[FieldPath] = Text(path);
    facts[FieldName] = Text(std::string(BaseName(path)));
    const KindDisplay& display = DisplayOfKind(entry->kind);
    FirstRecords first;
    FindFirstRecords(job, entry, first);
    facts[FieldKind] = Integer(entry->kind);
    facts[FieldType] = Text(display.name);
    facts[FieldFlags] = Text(display.flags);
    if (entry->major >= 1 && entry->minor >= 0)
        facts[FieldVersion] =
            Text(std::to_string(entry->major) + "." + std::to_string(entry->minor));
    facts[FieldPrintedSize] = Integer(job->printedSize);
    const int64_t length = LengthOf(path, entry, fs);
    if (length >= 0) facts[FieldLength] = Integer(length);
    facts[FieldTitle] = TextOf(first, KeywordTitle, path);
    facts[FieldFor] = TextOf(first, KeywordFor, path);
    facts[FieldCreator] = TextOf(first, KeywordCreator, path);
    facts[FieldCreationDate] = TextOf(first, KeywordCreationDate, path);
    facts[FieldPages] = CountOf(first, KeywordPages, path);
    facts[FieldBoundingBox] = BoxOf(first, KeywordBoundingBox);
    if (entry->fontName != nullptr) facts[FieldFontName] = Text(entry->fontName);
    facts[FieldProcset] = TextOf(first, KeywordBeginProcSet, path);
    facts[FieldJobNumber] = TextOf(first, KeywordLINOJobNumber, path);
    facts[FieldNeededFonts] = NamesOf(entry->resourceNames, &ResourceNames::neededFonts);
    facts[FieldSuppliedFonts] = NamesOf(entry->resourceNames, &ResourceNames::suppliedFonts);
    facts[FieldLanguageLevel] = CountOf(first, KeywordLanguageLevel, path);
    facts[FieldHiresBoundingBox] = BoxOf(first, KeywordHiResBoundingBox);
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
