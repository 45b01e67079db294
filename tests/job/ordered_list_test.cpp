// Tests of the ordered list: the ring with its sentinel, indexing, insertion, rotation, the
// walk with early stop, and where the change time is stamped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/ordered_list.h"

namespace {

// Checks the ordered list by building short lists of one-letter items, applying an operation and
// reading the order back as a string. Letters owns the items and links them in the order of the
// given names, so a test can pick an element by its letter and compare the outcome with a word
// such as DABC. Its Order method reads the ring both ways, which catches an operation that mends
// the next links but not the prev links. Tests of the change time first set it to 7, so that a
// later stamp shows as a larger value.
struct Item : ListNode {
    char name;
};

// A list of named items, with a way to read the order back.
struct Letters {
    OrderedList list{};
    // The list's links point into this vector, so it must not grow or be reallocated once the
    // constructor has added the items.
    std::vector<Item> items;

    explicit Letters(const std::string& names) : items(names.size()) {
        ListInit(&list);
        for (size_t i = 0; i < names.size(); ++i) {
            items[i].name = names[i];
            ListAddTail(&list, &items[i]);
        }
    }
    Item* Named(char name) {
        for (Item& item : items)
            if (item.name == name) return &item;
        return nullptr;
    }
    // The order forwards, checked against the backward links and the count.
    std::string Order() {
        std::string forward;
        std::string backward;
        // This walk ends at the null from ListNext, while the backward one follows the raw prev
        // links until it meets the sentinel. Inserting at the front turns the visits C, B, A back
        // into ABC.
        for (ListNode* n = ListNth(&list, 0); n != nullptr; n = ListNext(&list, n))
            forward += static_cast<Item*>(n)->name;
        for (ListNode* n = list.prev; n != &list; n = n->prev)
            backward.insert(backward.begin(), static_cast<Item*>(n)->name);
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(ListCount(&list), forward.size());
        return forward;
    }
};

char NameAt(OrderedList* list, int16_t index) {
    ListNode* node = ListNth(list, index);
    return node == nullptr ? '-' : static_cast<Item*>(node)->name;
}

TEST(OrderedList, EmptyListIsItsOwnRing) {
    Letters none("");
    EXPECT_EQ(none.list.next, &none.list);
    EXPECT_EQ(none.list.prev, &none.list);
    EXPECT_EQ(ListCount(&none.list), 0);
    EXPECT_EQ(ListNth(&none.list, 0), nullptr);
    EXPECT_EQ(ListNth(&none.list, -1), nullptr);
    none.list.changedAt = 7;
    EXPECT_EQ(ListRemoveHead(&none.list), nullptr);
    EXPECT_EQ(ListRemoveAt(&none.list, 0), nullptr);
    EXPECT_EQ(ListChangeTime(&none.list), 7); // nothing taken, nothing stamped
}

TEST(OrderedList, NthCountsFromTheFirstAndClampsNegativeIndexes) {
    Letters abc("ABC");
    EXPECT_EQ(NameAt(&abc.list, 0), 'A');
    EXPECT_EQ(NameAt(&abc.list, 2), 'C');
    EXPECT_EQ(NameAt(&abc.list, 3), '-');
    EXPECT_EQ(NameAt(&abc.list, -1), 'A');
    EXPECT_EQ(ListNext(&abc.list, abc.Named('C')), nullptr);
    EXPECT_EQ(ListNext(&abc.list, abc.Named('A')), abc.Named('B'));
}

TEST(OrderedList, AddHeadRemoveHeadAndUnlink) {
    Letters abc("ABC");
    Item d{};
    d.name = 'D';
    ListAddHead(&abc.list, &d);
    EXPECT_EQ(abc.Order(), "DABC");
    EXPECT_EQ(ListRemoveHead(&abc.list), &d);
    EXPECT_EQ(ListUnlink(&abc.list, abc.Named('B')), abc.Named('B'));
    EXPECT_EQ(abc.Order(), "AC");
}

TEST(OrderedList, InsertAtPutsTheElementAtThatIndex) {
    // With three elements, 3 already means after C, so 9 gives the same order; -5 is taken as 0.
    const struct {
        int16_t position;
        const char* order;
    } cases[] = {{-5, "XABC"}, {0, "XABC"}, {1, "AXBC"}, {2, "ABXC"}, {3, "ABCX"}, {9, "ABCX"}};
    for (const auto& c : cases) {
        Letters abc("ABC");
        Item x{};
        x.name = 'X';
        EXPECT_EQ(ListInsertAt(&abc.list, &x, c.position), 0);
        EXPECT_EQ(abc.Order(), c.order) << "position " << c.position;
    }
}

TEST(OrderedList, RemoveAtBeyondTheEndChangesNothing) {
    Letters abc("ABC");
    abc.list.changedAt = 7;
    EXPECT_EQ(ListRemoveAt(&abc.list, 3), nullptr);
    EXPECT_EQ(ListChangeTime(&abc.list), 7);
    EXPECT_EQ(abc.Order(), "ABC");
    EXPECT_EQ(ListRemoveAt(&abc.list, 1), abc.Named('B'));
    EXPECT_EQ(abc.Order(), "AC");
    EXPECT_GT(ListChangeTime(&abc.list), 7);
}

TEST(OrderedList, RotateTurnsTheFirstElements) {
    // A positive step moves the first element of the leading group to the group's end: position 3
    // with 1 step turns ABC into BCA and leaves D in place. A group larger than the list, 5 of 4,
    // gives -1, while an empty or negative one counts as success without a change.
    const struct {
        int16_t position, steps, result;
        const char* order;
    } cases[] = {
        {3, 1, 0, "BCAD"},  {3, -1, 0, "CABD"}, {4, 1, 0, "BCDA"},  {4, -1, 0, "DABC"},
        {3, 3, 0, "ABCD"},  {3, 2, 0, "CABD"},  {5, 1, -1, "ABCD"}, {0, 1, 0, "ABCD"},
        {-2, 1, 0, "ABCD"}, {1, 5, 0, "ABCD"},  {2, 0, 0, "ABCD"},
    };
    for (const auto& c : cases) {
        Letters abcd("ABCD");
        EXPECT_EQ(ListRotate(&abcd.list, c.position, c.steps), c.result)
            << c.position << " " << c.steps;
        EXPECT_EQ(abcd.Order(), c.order) << c.position << " " << c.steps;
    }
}

int16_t StopAtB(ListNode* element, void* argument) {
    static_cast<std::string*>(argument)->push_back(static_cast<Item*>(element)->name);
    return static_cast<Item*>(element)->name == 'B' ? 1 : 0;
}

TEST(OrderedList, ForEachStopsAfterTheFirstNonZeroResult) {
    std::string seen;
    Letters none("");
    EXPECT_EQ(ListForEach(&none.list, StopAtB, &seen), 0);
    Letters abcd("ABCD");
    // The result is the number of elements visited, the stopping one included: A and B make 2. ACD
    // below gives 3 without any stop, so the number alone does not tell a stop at the last element
    // from a full walk.
    EXPECT_EQ(ListForEach(&abcd.list, StopAtB, &seen), 2);
    EXPECT_EQ(seen, "AB");
    Letters acd("ACD");
    EXPECT_EQ(ListForEach(&acd.list, StopAtB, &seen), 3);
}

TEST(OrderedList, ChangesStampTheTimeAndLookupsDoNot) {
    Letters abc("ABC");
    abc.list.changedAt = 7;
    ListNth(&abc.list, 1);
    ListNext(&abc.list, abc.Named('A'));
    ListCount(&abc.list);
    std::string seen;
    ListForEach(&abc.list, StopAtB, &seen);
    EXPECT_EQ(ListChangeTime(&abc.list), 7);
    ListRotate(&abc.list, 2, 1);
    EXPECT_GT(ListChangeTime(&abc.list), 7);
}

} // namespace
