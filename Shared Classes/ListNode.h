#pragma once
// A bounded doubly linked list whose items each own a zero-filled payload block; the rows of the IP
// bandwidth graph. The list is circular through its head: the last item's next and the first item's
// prev are the head. Heads and items come from the program heap.
#include "WinTypes.h"

struct LIST_NODE {
    LIST_NODE* prev;   // in the head: the last item (the head itself when empty)
    LIST_NODE* next;   // in the head: the first item (the head itself when empty)
    void* payload;     // zero-filled, or nullptr when created with size 0
    int32_t payloadSize;
    int32_t count;     // head only: number of items
    int32_t maxItems;  // head only: the bound, -1 for none
    int32_t itemFlag;  // 1 in every item, 0 in the head
};

constexpr int32_t LIST_UNBOUNDED = -1;

// A new empty list, or nullptr when memory is exhausted.
LIST_NODE* ListCreate(int32_t maxItems);
void ListInit(LIST_NODE* head);
// A new item right after node (the head: at the front); nullptr when the list is full or memory is
// exhausted.
LIST_NODE* ListInsertAfter(LIST_NODE* head, LIST_NODE* node, int32_t payloadSize);
// A new item at the end; nullptr also for a head that is not a live list of the program heap.
LIST_NODE* ListAppend(LIST_NODE* head, int32_t payloadSize);
LIST_NODE* ListRemove(LIST_NODE* head, LIST_NODE* item);
// Both do nothing for a head that is not a live list of the program heap.
void ListRemoveAll(LIST_NODE* head);
void ListDestroy(LIST_NODE* head);
