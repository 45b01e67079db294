// The ordered list: a circular doubly linked list whose elements carry their own links, with a
// sentinel head, a count and the time of its last change. The list never owns its elements.
#pragma once

#include <cstdint>

// Every record that stands in a list begins with these two links.
struct ListNode {
    ListNode* next;
    ListNode* prev;
};

// The head begins with the same two links and is the sentinel of the ring: the first element's
// prev and the last element's next point to the head; an empty list's links point to itself.
struct OrderedList : ListNode {
    int32_t changedAt; // seconds since 1970 of the last change
    uint16_t count;    // number of elements
};

using ListCallback = int16_t (*)(ListNode* element, void* argument);

// Operations that change the list stamp changedAt; lookups leave it alone. A read-only walk
// takes the const forms of ListNth and ListNext.

// Makes the list empty; elements it held are forgotten, never freed.
void ListInit(OrderedList* list);

// Links the element in as the last one. Returns 0.
int16_t ListAddTail(OrderedList* list, ListNode* element);

// Links the element in as the first one. Returns 0.
int16_t ListAddHead(OrderedList* list, ListNode* element);

// Unlinks and returns the first element; on an empty list NULL is returned and nothing changes.
ListNode* ListRemoveHead(OrderedList* list);

// Unlinks and returns the element, which must be in this list; NULL for NULL or the head itself.
ListNode* ListUnlink(OrderedList* list, ListNode* element);

// The element at index (0 is the first, a negative index gives the first); NULL at count or beyond.
ListNode* ListNth(OrderedList* list, int16_t index);
const ListNode* ListNth(const OrderedList* list, int16_t index);

// The element after the given one; NULL after the last one or for NULL.
ListNode* ListNext(OrderedList* list, ListNode* element);
const ListNode* ListNext(const OrderedList* list, const ListNode* element);

// Links the element in as the one at position: the first for <= 0, the last for >= count. Returns
// 0.
int16_t ListInsertAt(OrderedList* list, ListNode* element, int16_t position);

// Unlinks and returns the element at position; when there is none, NULL is returned and nothing
// changes.
ListNode* ListRemoveAt(OrderedList* list, int16_t position);

// The number of elements.
uint16_t ListCount(const OrderedList* list);

// Turns the first position elements steps places towards the front (steps < 0: the back).
// Returns -1, changing nothing, when position exceeds count; else 0.
int16_t ListRotate(OrderedList* list, int16_t position, int16_t steps);

// Calls back for each element from the first until a call returns non-zero, and returns the number
// of calls; a callback may unlink the element it is given.
int16_t ListForEach(OrderedList* list, ListCallback callback, void* argument);

// The time of the last change, in seconds since 1970.
int32_t ListChangeTime(const OrderedList* list);
