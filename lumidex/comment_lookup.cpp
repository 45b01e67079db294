// Finding a job's comment record by keyword code, and the printable value of a record.
#include "job/tokenizer.h"
#include "lumidex/comment_value.h"
#include "lumidex/printing.h"

CommentRecord* FindCommentRecord(const Job* job, KeywordCode code, const FileEntry* entry) {
    // The job's lists are not changed here; the list walk only needs a mutable head.
    auto* comments = const_cast<OrderedList*>(&job->comments);
    for (ListNode* node = ListNth(comments, 0); node != nullptr; node = ListNext(comments, node)) {
        auto* record = static_cast<CommentRecord*>(node);
        if (record->code == code && (entry == nullptr || record->fileId == entry->id))
            return record;
    }
    return nullptr;
}

const char* CommentValue(const CommentRecord* record) {
    if (record == nullptr) return nullptr;
    if (TokenizeComment(&tokenBuffer, record->text, record->length) == nullptr) return nullptr;
    return GetRestOfLine(&tokenBuffer);
}
