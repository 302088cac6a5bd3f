#pragma once
// Records bound for a CQueue, gathered by a producer that makes them one at a time and put with one
// locking of the queue: the processing thread hands every stored frame to the document's and the
// disk's queues, and a locking (and a possible wake-up of the consumer) per frame cost as much as a
// quarter of the frame's own work. The records are copies, so the caller's buffer may change after
// Add. Each record carries a reference of its own to its long-frame copy, as for CQueue::Put, which
// the batch hands to the queue on Flush or releases when it is dropped.
//
// Not thread-safe: one producer owns it.
#include <memory>
#include <vector>

#include "WinTypes.h"

class CQueue;

class CQueueBatch {
public:
    CQueueBatch();
    ~CQueueBatch() { Clear(); }
    CQueueBatch(const CQueueBatch&) = delete;
    CQueueBatch& operator=(const CQueueBatch&) = delete;

    // Gathers a copy of the record for queue; puts what it holds first when that was gathered for
    // another queue or the batch is full.
    void Add(CQueue* queue, const void* record, DWORD length);
    // Add without the copy, for a record that stays where it is, unchanged, until the batch is
    // flushed (a record just written into the packet store, which its writer flushes before it lets
    // the store go): the queue copies it from there.
    void AddInPlace(CQueue* queue, const void* record, DWORD length);
    // Puts the gathered records into their queue, oldest first, with one locking.
    void Flush();
    // Drops the gathered records, releasing their references.
    void Clear();
    int GetCount() const { return static_cast<int>(m_Lengths.size()); }

private:
    // Puts what the batch holds first when the record is for another queue or would overfill it;
    // false when the record is longer than any queue takes and went to the queue alone.
    bool MakeRoom(CQueue* queue, const void* record, DWORD length, size_t bytes);

    CQueue* m_Queue = nullptr;
    std::unique_ptr<BYTE[]> m_Bytes;
    size_t m_Used = 0;
    // The gathered records, copies in m_Bytes or records in place, oldest first.
    std::vector<const void*> m_Records;
    std::vector<UINT> m_Lengths;
};
