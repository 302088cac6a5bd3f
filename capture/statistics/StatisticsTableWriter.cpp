#include "StatisticsTableWriter.h"

namespace {
inline void Add(STATISTICS_COUNTER& counter, uint64_t packets, uint64_t bytes)
{
    counter.Packets += static_cast<double>(packets);
    counter.Bytes += static_cast<double>(bytes);
}

// The size classes, the total and the last seen time of an entry; its total bytes.
template <typename Record>
uint64_t FillSizes(Record* record, const COMPACT_HOT_LINE& hot)
{
    uint64_t bytes = 0;
    for (int c = 0; c < SIZE_CLASSES; ++c) {
        if (hot.SizePackets[c] == 0)
            continue;
        Add(record->Sizes[c], hot.SizePackets[c], hot.SizeBytes[c]);
        bytes += hot.SizeBytes[c];
    }
    record->LastSeen = hot.LastSeen;
    Add(record->Total, hot.Counts, bytes);
    return bytes;
}

template <typename Record>
void FillFlags(Record* record, const COMPACT_RARE_COUNTS& rare)
{
    Add(record->Syn, rare.Packets[COMPACT_SYN], rare.Bytes[COMPACT_SYN]);
    Add(record->Fin, rare.Packets[COMPACT_FIN], rare.Bytes[COMPACT_FIN]);
    Add(record->Rst, rare.Packets[COMPACT_RST], rare.Bytes[COMPACT_RST]);
}

// What node and MAC address records share.
template <typename Record>
void FillCommon(Record* record, const COMPACT_HOT_LINE& hot, const COMPACT_RARE_COUNTS& rare)
{
    const uint64_t packets = hot.Counts;
    const uint64_t bytes = FillSizes(record, hot);
    Add(record->Sent, hot.SentPackets, hot.SentBytes);
    Add(record->Received, packets - hot.SentPackets, bytes - hot.SentBytes);
    const uint64_t multicastPackets = rare.Packets[COMPACT_MULTICAST];
    const uint64_t multicastBytes = rare.Bytes[COMPACT_MULTICAST];
    Add(record->Broadcast, hot.BroadcastPackets, hot.BroadcastBytes);
    Add(record->Multicast, multicastPackets, multicastBytes);
    Add(record->Unicast, packets - hot.BroadcastPackets - multicastPackets,
        bytes - hot.BroadcastBytes - multicastBytes);
    FillFlags(record, rare);
}
}  // namespace

void FillRecord(NODE_STATISTICS* record, const COMPACT_ENTRY& entry)
{
    FillCommon(record, entry.Hot, entry.Rare);
}

void FillRecord(MAC_ADDRESS_STATISTICS* record, const COMPACT_MAC_ENTRY& entry)
{
    FillCommon(record, entry.Hot, entry.Rare);
    for (int slot = 0; slot < MAC_PROTOCOL_SLOTS; ++slot) {
        if (entry.Slots[slot].Packets != 0)
            Add(record->Protocols[slot], entry.Slots[slot].Packets, entry.Slots[slot].Bytes);
    }
}

void FillRecord(PROTOCOL_STATISTICS* record, const COMPACT_ENTRY& entry)
{
    FillSizes(record, entry.Hot);
    FillFlags(record, entry.Rare);
}

void CStatisticsTableWriter::Attach(const STATISTICS_TABLE_SET& set)
{
    // The records of the tables let go take what their entries hold (a lock of anybody else but the
    // writer fills), and no table keeps a filler that is not its writer's any more.
    for (CQueueArray* table : {m_Set.NodeTable, m_Set.MacTable, m_Set.ProtocolTable}) {
        if (table == nullptr)
            continue;
        table->Lock();
        table->Unlock();
        table->SetFiller(nullptr);
    }
    m_Set = set;
    const auto slots = [](const CQueueArray* table) -> size_t { return table != nullptr ? table->GetAllocatedSlots() : 0; };
    m_Nodes.Reset(slots(set.NodeTable));
    m_Macs.Reset(slots(set.MacTable));
    m_Protocols.Reset(slots(set.ProtocolTable));
    for (CQueueArray* table : {set.NodeTable, set.MacTable, set.ProtocolTable}) {
        if (table != nullptr)
            table->SetFiller(this);
    }
}

void CStatisticsTableWriter::FillRecords(CQueueArray& table)
{
    if (&table == m_Set.NodeTable)
        m_Nodes.FillAll(table);
    else if (&table == m_Set.MacTable)
        m_Macs.FillAll(table);
    else if (&table == m_Set.ProtocolTable)
        m_Protocols.FillAll(table);
}
