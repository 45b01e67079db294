// Finding a job's comment record by keyword code, and the value of the comment it holds.
#include "lumidex/listing/comment_value.h"
#include "lumidex/listing/printing.h"

const CommentRecord* FindCommentRecord(const Job* job, KeywordCode code, const FileEntry* entry) {
    const OrderedList* comments = &job->comments;
    for (const ListNode* node = ListNth(comments, 0); node != nullptr;
         node = ListNext(comments, node)) {
        const auto* record = static_cast<const CommentRecord*>(node);
        if (record->code == code && (entry == nullptr || record->fileId == entry->id))
            return record;
    }
    return nullptr;
}

CommentValue FindCommentValue(const Job* job, KeywordCode code, const FileEntry* entry,
                              TokenBuffer* buffer) {
    const CommentRecord* record = FindCommentRecord(job, code, entry);
    if (record == nullptr) return {nullptr, nullptr};
    // The keyword and the rest of the line are all a value is: no argument past the first.
    const char* keyword = TokenizeCommentHead(buffer, record->text, record->length, 2);
    if (keyword == nullptr) return {nullptr, nullptr};
    return {keyword, GetRestOfLine(buffer)};
}
