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

// Operations that change the list stamp changedAt; lookups leave it alone.
void ListInit(OrderedList* list);                           // makes the list empty
int16_t ListAddTail(OrderedList* list, ListNode* element);  // returns 0
int16_t ListAddHead(OrderedList* list, ListNode* element);  // returns 0
ListNode* ListRemoveHead(OrderedList* list);                // NULL when the list is empty
ListNode* ListUnlink(OrderedList* list, ListNode* element); // element must be in this list
// The element at index (0 is the first); NULL at count or beyond; a negative index gives the first.
ListNode* ListNth(OrderedList* list, int16_t index);
ListNode* ListNext(OrderedList* list, ListNode* element); // NULL after the last
// The element becomes the one at position: first for <= 0, last for >= count. Returns 0.
int16_t ListInsertAt(OrderedList* list, ListNode* element, int16_t position);
ListNode* ListRemoveAt(OrderedList* list, int16_t position); // NULL, no change, when none
uint16_t ListCount(const OrderedList* list);
// Turns the first position elements steps places towards the front (steps < 0: the back).
// Returns -1, changing nothing, when position exceeds count; else 0.
int16_t ListRotate(OrderedList* list, int16_t position, int16_t steps);
// Calls back for each element from the first until a call returns non-zero; returns the calls.
int16_t ListForEach(OrderedList* list, ListCallback callback, void* argument);
int32_t ListChangeTime(const OrderedList* list);
