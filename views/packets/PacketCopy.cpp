#include "PacketCopy.h"

#include "PacketArray.h"
#include "PacketStoreIndex.h"

bool CPacketCopy::CopyFrom(CPacketArray& store, ULONGLONG number)
{
    std::vector<BYTE> record(MAX_PACKET_RECORD_SIZE);
    CFrameCopyRef longFrame;
    store.Lock();
    // The store's own count of the frames it took stands for the capture's frame counter: a loaded
    // file's header may count frames the file never held.
    const DWORD index = FindStoredPacket(store, static_cast<double>(store.GetCount()), number);
    const LONG length = index != PACKET_NOT_STORED && index <= 0x7FFFFFFF
                            ? store.Get(static_cast<LONG>(index), record.data(), static_cast<DWORD>(record.size()))
                            : -1;
    // While the lock is held the store keeps the long frame's bytes alive; the reference taken here
    // keeps them after it lets go.
    if (length >= static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
        longFrame = CFrameCopyRef::ShareOf(FrameCopyOfRecord(record.data(), static_cast<DWORD>(length)));
    ULONGLONG previousTimestamp = 0;
    alignas(8) BYTE previous[PACKET_RECORD_HEADER_SIZE + 1];
    if (length > 0 && index > 0 &&
        store.Get(static_cast<LONG>(index - 1), previous, sizeof(previous)) >= static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
        previousTimestamp = reinterpret_cast<const PACKET_RECORD*>(previous)->Timestamp;
    store.Unlock();
    if (length < static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
        return false;
    record.resize(static_cast<size_t>(length));
    auto* header = reinterpret_cast<PACKET_RECORD*>(record.data());
    if (header->SequenceNumber != number)
        return false;
    // A handle the store named but whose copy is gone reads as the inline bytes only.
    if (!longFrame)
        header->FrameCopy = 0;
    CPacket packet;
    if (!packet.Attach(0, header, length, 0))
        return false;
    m_Record = std::move(record);
    m_LongFrame = std::move(longFrame);
    m_PreviousTimestamp = previousTimestamp;
    return m_Packet.Attach(0, reinterpret_cast<PACKET_RECORD*>(m_Record.data()), static_cast<int>(m_Record.size()), 0) != 0;
}

ULONGLONG CPacketCopy::GetNumber() const
{
    return m_Record.empty() ? 0 : reinterpret_cast<const PACKET_RECORD*>(m_Record.data())->SequenceNumber;
}

const BYTE* CPacketCopy::GetShownBytes(bool headersOnly, UINT* length)
{
    *length = 0;
    if (m_Record.empty())
        return nullptr;
    const BYTE* frame = m_Packet.GetFrame(length);
    if (headersOnly)
        m_Packet.GetPayloadOffset(length);
    return frame;
}
