#include "PairEntries.h"

#include <cstring>

#include "AddressOrder.h"

namespace {

void AddCounts(STATISTICS_COUNTER& counter, ULONGLONG packets, ULONGLONG bytes)
{
    if (packets == 0)
        return;
    counter.Packets += static_cast<double>(packets);
    counter.Bytes += static_cast<double>(bytes);
}

// A side's shortest and longest frames into the record's, as frame after frame would set them (a
// frame's length is never 0 there).
void FoldExtremes(int16_t minimum, int16_t maximum, int16_t* recordMinimum, int16_t* recordMaximum)
{
    if (minimum == 0)
        return;
    if (*recordMinimum == 0 || *recordMinimum > minimum)
        *recordMinimum = minimum;
    if (*recordMaximum == 0 || *recordMaximum < maximum)
        *recordMaximum = maximum;
}

// An ACK time side's counts into the record's, and its average where the last one counted set it.
void FoldAckTimes(WORD count, DWORD sum, bool averageDue, ULONGLONG* recordCount, ULONGLONG* recordSum,
                  ULONGLONG* recordAverage)
{
    *recordCount += count;
    *recordSum += sum;
    if (averageDue && *recordCount != 0)
        *recordAverage = *recordSum / *recordCount;
}

}  // namespace

void FoldEntryCounts(PAIR_ENTRY_COUNTS& counts, PAIR_ENTRY_CLASSES& others, int mainClass, STATISTICS_COUNTER& total,
                     STATISTICS_COUNTER& fromAddress1, STATISTICS_COUNTER& fromAddress2,
                     STATISTICS_COUNTER (&sizeClasses)[SIZE_CLASSES])
{
    const ULONGLONG packets = counts.Pending();
    if (packets == 0)
        return;
    const ULONGLONG bytes = ULONGLONG{counts.Bytes[0]} + counts.Bytes[1];
    AddCounts(total, packets, bytes);
    AddCounts(fromAddress1, counts.Packets[1], counts.Bytes[1]);
    AddCounts(fromAddress2, counts.Packets[0], counts.Bytes[0]);
    ULONGLONG mainPackets = packets;
    ULONGLONG mainBytes = bytes;
    for (int slot = 0; slot < SIZE_CLASSES - 1; ++slot) {
        if (others.Packets[slot] == 0)
            continue;
        AddCounts(sizeClasses[slot < mainClass ? slot : slot + 1], others.Packets[slot], others.Bytes[slot]);
        mainPackets -= others.Packets[slot];
        mainBytes -= others.Bytes[slot];
    }
    AddCounts(sizeClasses[mainClass], mainPackets, mainBytes);
    counts = PAIR_ENTRY_COUNTS{};
    others = PAIR_ENTRY_CLASSES{};
}

void ADDRESS_PAIR_ENTRY::FoldInto(ADDRESS_PAIR_STATISTICS* record)
{
    if (Counts.Pending() != 0)
        record->LastSeen = LastSeen;
    FoldEntryCounts(Counts, Others, MainClass, record->Total, record->FromAddress1, record->FromAddress2,
                    record->SizeClass);
    LastSeen = 0;
    MainClass = 0;
}

void TCP_PAIR_ENTRY::Know(const TCP_PAIR_STATISTICS* record, size_t addressLength)
{
    Flags |= kKnown;
    if (!AddressSortsAfter(record->Address1, record->Address2, addressLength))
        Flags |= kAddress1First;
    SetRetransmissionsOf1(record->Retransmissions1 >= 3.0 ? 3 : static_cast<int>(record->Retransmissions1));
    ConnectionState = record->ConnectionState;
    SideFlags[1] = static_cast<BYTE>((record->FirstSeen1 != 0 ? kFirstSeen : 0) | (record->AckCount1 != 0 ? kAcked : 0));
    SideFlags[0] = static_cast<BYTE>((record->FirstSeen2 != 0 ? kFirstSeen : 0) | (record->AckCount2 != 0 ? kAcked : 0));
}

void TCP_PAIR_ENTRY::FoldInto(TCP_PAIR_STATISTICS* record)
{
    if (Counts.Pending() != 0)
        record->LastSeen = LastSeen;
    FoldEntryCounts(Counts, Others, MainClass(), record->Total, record->FromAddress1, record->FromAddress2,
                    record->SizeClass);
    if (SideFlags[1] & kLastSeenDue)
        record->LastSeen1 = LastSeenOf[1];
    if (SideFlags[0] & kLastSeenDue)
        record->LastSeen2 = LastSeenOf[0];
    FoldExtremes(MinFrame[1], MaxFrame[1], &record->MinFrame1, &record->MaxFrame1);
    FoldExtremes(MinFrame[0], MaxFrame[0], &record->MinFrame2, &record->MaxFrame2);
    record->Retransmissions1 += Retransmissions[1];
    record->Retransmissions2 += Retransmissions[0];
    FoldAckTimes(AckCount[1], AckTimeSum[1], (SideFlags[1] & kAverageDue) != 0, &record->AckCount1,
                 &record->AckTimeSum1, &record->AverageAckTime1);
    FoldAckTimes(AckCount[0], AckTimeSum[0], (SideFlags[0] & kAverageDue) != 0, &record->AckCount2,
                 &record->AckTimeSum2, &record->AverageAckTime2);
    STATISTICS_COUNTER* const flagged[3] = {&record->Syn, &record->Fin, &record->Rst};
    for (int i = 0; i < 3; ++i)
        AddCounts(*flagged[i], FlagPackets[i], FlagBytes[i]);
    if (IsKnown())
        record->ConnectionState = ConnectionState;

    LastSeen = 0;
    std::memset(LastSeenOf, 0, sizeof(LastSeenOf));
    std::memset(MinFrame, 0, sizeof(MinFrame));
    std::memset(MaxFrame, 0, sizeof(MaxFrame));
    std::memset(Retransmissions, 0, sizeof(Retransmissions));
    std::memset(AckCount, 0, sizeof(AckCount));
    std::memset(AckTimeSum, 0, sizeof(AckTimeSum));
    std::memset(FlagBytes, 0, sizeof(FlagBytes));
    std::memset(FlagPackets, 0, sizeof(FlagPackets));
    Flags &= static_cast<BYTE>(~kClassMask);
    for (BYTE& side : SideFlags)
        side &= static_cast<BYTE>(~(kLastSeenDue | kAverageDue));
}
