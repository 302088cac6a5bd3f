#include "ListNode.h"

#include "ProgramHeap.h"

namespace {
// Stands in for the readable-memory test: a head must be a live block of the program heap.
bool IsLiveHead(const LIST_NODE* head)
{
    return head != nullptr && PrivateHeapValidate(head) && head->itemFlag == 0;
}
}  // namespace

LIST_NODE* ListCreate(int32_t maxItems)
{
    auto* head = static_cast<LIST_NODE*>(PrivateHeapAlloc(sizeof(LIST_NODE)));
    if (head == nullptr)
        return nullptr;
    head->maxItems = maxItems;
    ListInit(head);
    return head;
}

void ListInit(LIST_NODE* head)
{
    head->prev = head;
    head->next = head;
    head->payload = nullptr;
    head->payloadSize = 0;
    head->count = 0;
    head->itemFlag = 0;
}

LIST_NODE* ListInsertAfter(LIST_NODE* head, LIST_NODE* node, int32_t payloadSize)
{
    if (head->maxItems != LIST_UNBOUNDED && head->count + 1 > head->maxItems)
        return nullptr;
    if (payloadSize < 0)
        return nullptr;
    auto* item = static_cast<LIST_NODE*>(PrivateHeapAlloc(sizeof(LIST_NODE)));
    if (item == nullptr)
        return nullptr;
    if (payloadSize > 0) {
        item->payload = PrivateHeapAlloc(static_cast<size_t>(payloadSize));
        if (item->payload == nullptr) {
            PrivateHeapFree(item);
            return nullptr;
        }
    }
    item->payloadSize = payloadSize;
    item->itemFlag = 1;
    item->prev = node;
    item->next = node->next;
    node->next->prev = item;
    node->next = item;
    ++head->count;
    return item;
}

LIST_NODE* ListAppend(LIST_NODE* head, int32_t payloadSize)
{
    if (!IsLiveHead(head))
        return nullptr;
    return ListInsertAfter(head, head->prev, payloadSize);
}

LIST_NODE* ListRemove(LIST_NODE* head, LIST_NODE* item)
{
    if (item == head || item == nullptr)
        return head;
    item->prev->next = item->next;
    item->next->prev = item->prev;
    PrivateHeapFree(item->payload);
    PrivateHeapFree(item);
    --head->count;
    return head;
}

void ListRemoveAll(LIST_NODE* head)
{
    if (!IsLiveHead(head))
        return;
    for (LIST_NODE* item = head->next; item != head;) {
        LIST_NODE* next = item->next;
        PrivateHeapFree(item->payload);
        PrivateHeapFree(item);
        item = next;
    }
    ListInit(head);
}

void ListDestroy(LIST_NODE* head)
{
    if (!IsLiveHead(head))
        return;
    ListRemoveAll(head);
    PrivateHeapFree(head);
}
