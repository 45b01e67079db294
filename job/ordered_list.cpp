// The ordered list: a circular doubly linked list with a sentinel head, a count and the time of
// its last change. The list never owns or frees its elements.
#include <ctime>

#include "job/ordered_list.h"

namespace {

int32_t Now() {
    return static_cast<int32_t>(std::time(nullptr));
}

void LinkBetween(OrderedList* list, ListNode* element, ListNode* before, ListNode* after) {
    element->prev = before;
    element->next = after;
    before->next = element;
    after->prev = element;
    list->count += 1;
    list->changedAt = Now();
}

// Walks the links rather than trusting count, so a count that has wrapped cannot hide elements.
// Node and List are const for a read-only walk.
template <typename Node, typename List>
Node* NthOf(List* list, int16_t index) {
    Node* node = list->next;
    for (int16_t i = index < 0 ? 0 : index; i > 0 && node != list; --i)
        node = node->next;
    return node == list ? nullptr : node;
}

template <typename Node, typename List>
Node* NextOf(List* list, Node* element) {
    if (element == nullptr || element->next == list) return nullptr;
    return element->next;
}

} // namespace

void ListInit(OrderedList* list) {
    list->next = list;
    list->prev = list;
    list->count = 0;
    list->changedAt = Now();
}

int16_t ListAddTail(OrderedList* list, ListNode* element) {
    LinkBetween(list, element, list->prev, list);
    return 0;
}

int16_t ListAddHead(OrderedList* list, ListNode* element) {
    LinkBetween(list, element, list, list->next);
    return 0;
}

ListNode* ListRemoveHead(OrderedList* list) {
    if (list->next == list) return nullptr;
    return ListUnlink(list, list->next);
}

// The element's own links are left as they were.
ListNode* ListUnlink(OrderedList* list, ListNode* element) {
    if (element == nullptr || element == list) return nullptr;
    element->prev->next = element->next;
    element->next->prev = element->prev;
    list->count -= 1;
    list->changedAt = Now();
    return element;
}

ListNode* ListNth(OrderedList* list, int16_t index) {
    return NthOf<ListNode>(list, index);
}

const ListNode* ListNth(const OrderedList* list, int16_t index) {
    return NthOf<const ListNode>(list, index);
}

ListNode* ListNext(OrderedList* list, ListNode* element) {
    return NextOf(list, element);
}

const ListNode* ListNext(const OrderedList* list, const ListNode* element) {
    return NextOf(list, element);
}

int16_t ListInsertAt(OrderedList* list, ListNode* element, int16_t position) {
    if (position <= 0) return ListAddHead(list, element);
    if (position >= list->count) return ListAddTail(list, element);
    ListNode* before = ListNth(list, static_cast<int16_t>(position - 1));
    LinkBetween(list, element, before, before->next);
    return 0;
}

ListNode* ListRemoveAt(OrderedList* list, int16_t position) {
    ListNode* element = ListNth(list, position);
    return element == nullptr ? nullptr : ListUnlink(list, element);
}

uint16_t ListCount(const OrderedList* list) {
    return list->count;
}

int16_t ListRotate(OrderedList* list, int16_t position, int16_t steps) {
    if (position > list->count) return -1;
    if (position <= 0) return 0;
    const auto last = static_cast<int16_t>(position - 1);
    for (int32_t i = 0; i < steps; ++i)
        ListInsertAt(list, ListRemoveHead(list), last);
    for (int32_t i = 0; i > steps; --i)
        ListAddHead(list, ListRemoveAt(list, last));
    return 0;
}

// The next element is taken before the call, so that the callback may unlink the one it is given.
int16_t ListForEach(OrderedList* list, ListCallback callback, void* argument) {
    int16_t calls = 0;
    if (callback == nullptr) return 0;
    for (ListNode* node = list->next; node != list;) {
        ListNode* following = node->next;
        calls += 1;
        if (callback(node, argument) != 0) break;
        node = following;
    }
    return calls;
}

int32_t ListChangeTime(const OrderedList* list) {
    return list->changedAt;
}
