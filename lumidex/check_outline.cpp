// The outline of a document: one pass over its comment records in reading order, counting how
// deep in embedded documents each stands.
#include "lumidex/check_outline.h"

namespace {

bool Opens(KeywordCode code) {
    return code == KeywordBeginDocument || code == KeywordBeginFile;
}

bool Closes(KeywordCode code) {
    return code == KeywordEndDocument || code == KeywordEndFile;
}

} // namespace

Outline OutlineOf(const Job* job, const FileEntry* entry) {
    Outline outline;
    int depth = 0;
    const OrderedList* comments = &job->comments;
    for (const ListNode* node = ListNth(comments, 0); node != nullptr;
         node = ListNext(comments, node)) {
        const auto* record = static_cast<const CommentRecord*>(node);
        if (record->fileId != entry->id) continue;
        outline.lastRecord = record;
        const KeywordCode code = record->code;
        if (Opens(code)) {
            ++depth;
            outline.nested = true;
        } else if (Closes(code)) {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (code == KeywordBeginBinary) {
            outline.binaries.push_back(record);
        } else if (code == KeywordBeginExitServer && outline.exitServer == nullptr) {
            outline.exitServer = record;
        }
        if (depth > 0 || Opens(code)) continue;
        if (code == KeywordBoundingBox && outline.boundingBox == nullptr)
            outline.boundingBox = record;
        if (code == KeywordPages && outline.pages == nullptr) outline.pages = record;
        if (code == KeywordPage) ++outline.pageComments;
        if (code == KeywordTrailer || code == KeywordEOF) outline.trailer = true;
    }
    // Past its record budget a job keeps only the first record of a code; without embedded
    // documents the counts of lines say the same exactly, and with them the trailer is taken
    // from them leniently (the page count is then left unchecked).
    if (!outline.nested) {
        outline.pageComments = entry->tally.lines[KeywordPage];
    } else if (job->recordMemory >= JobRecordBudget) {
        outline.trailer = entry->tally.lines[KeywordTrailer] + entry->tally.lines[KeywordEOF] > 0;
        outline.pageComments = -1;
    }
    return outline;
}

void Tokenize(const CommentRecord* record, Words* words) {
    TokenizeComment(&words->tokens, record->text, record->length);
    for (int16_t i = 1; const char* word = GetToken(&words->tokens, i); ++i)
        words->arguments.emplace_back(word);
    words->rest = GetRestOfLine(&words->tokens);
}
