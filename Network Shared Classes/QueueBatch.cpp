#include "QueueBatch.h"

#include <cstring>

#include "FrameCopyTable.h"
#include "PacketRecord.h"
#include "QueueArray.h"

namespace {
// A batch holds at most this many records and bytes before it puts them: a processing batch's worth
// of short frames, without holding long ones back for long.
constexpr size_t kMaxRecords = 256;
constexpr size_t kMaxBytes = 128 * 1024;

size_t Aligned(size_t n)
{
    return (n + 7) & ~static_cast<size_t>(7);
}
}  // namespace

// Made whole once, so that gathering never allocates while frames arrive.
CQueueBatch::CQueueBatch() : m_Bytes(new BYTE[kMaxBytes + MAX_PACKET_RECORD_SIZE + 8])
{
    m_Records.reserve(kMaxRecords);
    m_Lengths.reserve(kMaxRecords);
}

bool CQueueBatch::MakeRoom(CQueue* queue, const void* record, DWORD length, size_t bytes)
{
    if (queue != m_Queue || m_Lengths.size() >= kMaxRecords || m_Used + bytes > kMaxBytes)
        Flush();
    if (length > MAX_PACKET_RECORD_SIZE) {
        // Longer than any queue takes: the queue itself drops and counts it.
        queue->Put(length, record);
        return false;
    }
    m_Queue = queue;
    return true;
}

void CQueueBatch::Add(CQueue* queue, const void* record, DWORD length)
{
    if (!MakeRoom(queue, record, length, length))
        return;
    BYTE* copy = m_Bytes.get() + m_Used;
    std::memcpy(copy, record, length);
    m_Used += Aligned(length);
    m_Records.push_back(copy);
    m_Lengths.push_back(length);
}

void CQueueBatch::AddInPlace(CQueue* queue, const void* record, DWORD length)
{
    if (!MakeRoom(queue, record, length, 0))
        return;
    m_Records.push_back(record);
    m_Lengths.push_back(length);
}

void CQueueBatch::Flush()
{
    if (m_Lengths.empty())
        return;
    // The queue takes over every record's reference, also of those it drops.
    m_Queue->PutBatch(m_Records.data(), m_Lengths.data(), static_cast<int>(m_Lengths.size()));
    m_Used = 0;
    m_Records.clear();
    m_Lengths.clear();
}

void CQueueBatch::Clear()
{
    for (size_t i = 0; i < m_Lengths.size(); ++i)
        CFrameCopyRef::Adopt(FrameCopyOfRecord(m_Records[i], m_Lengths[i])).Reset();
    m_Used = 0;
    m_Records.clear();
    m_Lengths.clear();
}
