#pragma once
// What the processing thread counts into the network-wide address pair and TCP tables, kept apart
// from their 808-byte records: one compact entry per record, found by the record's index in its table,
// whose first 64-byte line holds what a typical frame changes. The records the windows, exports and
// files read are filled from the entries when somebody other than the processing thread locks the
// table (IQueueArrayFiller): the pending counts are added in, which gives exactly the doubles that
// adding frame by frame gives (they are whole numbers), and the entries are cleared, so that a sort,
// a purge or a reset that follows under the same lock cannot misplace them.
//
// An entry holds at most PAIR_ENTRY_MAX_FRAMES frames of at most PAIR_ENTRY_MAX_LENGTH bytes each, so
// that its frame counts fit 16 bits and its byte counts 32: the writer folds an entry into its record
// first when another frame would pass either.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "AddressPairs.h"
#include "PairRecords.h"
#include "QueueArray.h"
#include "StatisticsCounter.h"
#include "WinTypes.h"

constexpr UINT PAIR_ENTRY_MAX_FRAMES = 0xFFFF;
constexpr UINT PAIR_ENTRY_MAX_LENGTH = 0xFFFF;

// Frames counted by side: [1] sent by Address1, [0] by Address2.
struct PAIR_ENTRY_COUNTS {
    DWORD Bytes[2];
    WORD Packets[2];

    UINT Pending() const { return UINT{Packets[0]} + Packets[1]; }
};
static_assert(sizeof(PAIR_ENTRY_COUNTS) == 12);

// Frames of every size class but the entry's first frame's (its main class), whose counts follow from
// the totals: a run of frames of one size writes nothing here. Slot k is class k below the main class
// and class k + 1 from it on.
struct PAIR_ENTRY_CLASSES {
    DWORD Bytes[SIZE_CLASSES - 1];
    WORD Packets[SIZE_CLASSES - 1];
};
static_assert(sizeof(PAIR_ENTRY_CLASSES) == 36);

// Counts a frame of `length` bytes (at most PAIR_ENTRY_MAX_LENGTH) and size class `sizeClass` from
// `side`, into an entry holding fewer than PAIR_ENTRY_MAX_FRAMES frames; *mainClass is the class of
// its first frame.
inline void CountEntryFrame(PAIR_ENTRY_COUNTS& counts, PAIR_ENTRY_CLASSES& others, BYTE* mainClass, int side,
                            UINT length, int sizeClass)
{
    if (counts.Pending() == 0) {
        *mainClass = static_cast<BYTE>(sizeClass);
    } else if (sizeClass != *mainClass) {
        const int slot = sizeClass < *mainClass ? sizeClass : sizeClass - 1;
        others.Packets[slot] = static_cast<WORD>(others.Packets[slot] + 1);
        others.Bytes[slot] += length;
    }
    counts.Packets[side] = static_cast<WORD>(counts.Packets[side] + 1);
    counts.Bytes[side] += length;
}

// Adds an entry's frames to a record's counters and clears them.
void FoldEntryCounts(PAIR_ENTRY_COUNTS& counts, PAIR_ENTRY_CLASSES& others, int mainClass, STATISTICS_COUNTER& total,
                     STATISTICS_COUNTER& fromAddress1, STATISTICS_COUNTER& fromAddress2,
                     STATISTICS_COUNTER (&sizeClasses)[SIZE_CLASSES]);

// An address pair's entry: a frame writes only this line, but for its SYN, FIN and RST counts, which
// go to the record.
struct alignas(64) ADDRESS_PAIR_ENTRY {
    ULONGLONG LastSeen;  // of the last frame counted, when Counts holds any
    PAIR_ENTRY_COUNTS Counts;
    PAIR_ENTRY_CLASSES Others;
    BYTE MainClass;
    BYTE Listed;  // on its table's list of entries to fill

    bool IsListed() const { return Listed != 0; }
    void MarkListed() { Listed = 1; }

    // What CAddressPairs::CountPairFrame counts into the record; inlined into the processing step,
    // where a call cost as much as the counting.
    [[gnu::always_inline]] void Count(ADDRESS_PAIR_STATISTICS* record, UINT length, int flags, ULONGLONG timestamp, bool fromAddress1)
    {
        if (Counts.Pending() >= PAIR_ENTRY_MAX_FRAMES || length > PAIR_ENTRY_MAX_LENGTH) [[unlikely]] {
            FoldInto(record);
            if (length > PAIR_ENTRY_MAX_LENGTH) {
                CAddressPairs::CountPairFrame(length, flags, record, timestamp, fromAddress1);
                return;
            }
        }
        LastSeen = timestamp;
        CountEntryFrame(Counts, Others, &MainClass, fromAddress1 ? 1 : 0, length, SizeClassOf(length));
        if (flags > 0 && (flags & 0x07) != 0) [[unlikely]]
            CAddressPairs::CountPairFlags(length, flags, record);
    }
    // Adds the pending frames to the record and clears them (the entry stays listed).
    void FoldInto(ADDRESS_PAIR_STATISTICS* record);
};
static_assert(sizeof(ADDRESS_PAIR_ENTRY) == 64);

// A TCP connection's entry. Its first line holds what a segment changes (the frame counts, the times
// and extremes of each side, retransmissions and ACK times) and what the analysis reads of the record
// (its connection state, which side Address1 is, whether each side's first frame, first ACK time and
// the second retransmission of Address1 were seen), kept up to date here once read; the second line
// holds frames of other size classes and the SYN, FIN and RST counts.
struct alignas(64) TCP_PAIR_ENTRY {
    // Flags.
    static constexpr BYTE kClassMask = 0x07;     // the main size class
    static constexpr BYTE kListed = 0x08;
    static constexpr BYTE kKnown = 0x10;         // the record's values below were read
    static constexpr BYTE kAddress1First = 0x20; // the record's Address1 sorts first of its two
    static constexpr int kRetransmissionsShift = 6;  // the record's Retransmissions1, up to 3
    // SideFlags.
    static constexpr BYTE kLastSeenDue = 0x01;   // LastSeenOf holds the side's LastSeen
    static constexpr BYTE kFirstSeen = 0x02;     // the side's FirstSeen is set (Known)
    static constexpr BYTE kAcked = 0x04;         // the side's AckCount is not 0 (Known)
    static constexpr BYTE kAverageDue = 0x08;    // the side's last ACK time sets its average

    ULONGLONG LastSeen;
    ULONGLONG LastSeenOf[2];
    PAIR_ENTRY_COUNTS Counts;
    int16_t MinFrame[2];  // 0: none
    int16_t MaxFrame[2];
    WORD Retransmissions[2];
    WORD AckCount[2];
    DWORD AckTimeSum[2];
    BYTE Flags;
    BYTE SideFlags[2];
    BYTE ConnectionState;  // Known
    // The second line.
    PAIR_ENTRY_CLASSES Others;
    DWORD FlagBytes[3];  // SYN, FIN, RST
    WORD FlagPackets[3];

    bool IsListed() const { return (Flags & kListed) != 0; }
    void MarkListed() { Flags |= kListed; }
    bool IsKnown() const { return (Flags & kKnown) != 0; }
    // Reads what the analysis asks of the record; the entry holds nothing pending.
    void Know(const TCP_PAIR_STATISTICS* record, size_t addressLength);
    int RetransmissionsOf1() const { return Flags >> kRetransmissionsShift; }
    void SetRetransmissionsOf1(int count)
    {
        Flags = static_cast<BYTE>((Flags & ~(3 << kRetransmissionsShift)) | std::min(count, 3) << kRetransmissionsShift);
    }
    BYTE MainClass() const { return Flags & kClassMask; }
    // Adds the pending counts to the record and clears them; what was read of the record stays.
    void FoldInto(TCP_PAIR_STATISTICS* record);
};
static_assert(sizeof(TCP_PAIR_ENTRY) == 128);
static_assert(offsetof(TCP_PAIR_ENTRY, ConnectionState) == 63);
static_assert(offsetof(TCP_PAIR_ENTRY, Others) == 64);

// The entries of one table, written by the processing thread while it holds the table with
// LockForWriter, and their filler. Entry is ADDRESS_PAIR_ENTRY or TCP_PAIR_ENTRY, Record its record.
template <typename Entry, typename Record>
class CPairEntries final : public IQueueArrayFiller {
public:
    CPairEntries() = default;
    ~CPairEntries() { Attach(nullptr); }
    CPairEntries(const CPairEntries&) = delete;
    CPairEntries& operator=(const CPairEntries&) = delete;

    // Becomes the filler of `table` (nullptr: of none). The table it filled before has its records
    // filled and is let go.
    void Attach(CQueueArray* table)
    {
        if (table == m_Table)
            return;
        if (m_Table != nullptr) {
            m_Table->Lock();  // fills it
            m_Table->SetFiller(nullptr);
            m_Table->Unlock();
        }
        Clear();
        m_Table = table;
        if (m_Table != nullptr)
            m_Table->SetFiller(this);
    }
    CQueueArray* GetTable() const { return m_Table; }

    // The entry of the attached table's record at `index`, which the caller holds with LockForWriter.
    [[gnu::always_inline]] Entry& At(LONG index)
    {
        const auto n = static_cast<size_t>(index);
        if (n >= m_Entries.size()) [[unlikely]]
            m_Entries.resize(std::max<size_t>(n + 1, m_Entries.size() * 2));
        Entry& entry = m_Entries[n];
        if (!entry.IsListed()) [[unlikely]] {
            entry.MarkListed();
            m_Listed.push_back(static_cast<DWORD>(n));
            m_Table->MarkUnfilled();
        }
        return entry;
    }
    // The entry's line, asked for ahead of the frame that writes it.
    void Prefetch(LONG index) const
    {
        const auto n = static_cast<size_t>(index);
        if (n < m_Entries.size())
            __builtin_prefetch(&m_Entries[n], 1, 3);
    }

    void FillRecords(CQueueArray& table) override
    {
        for (const DWORD index : m_Listed) {
            Entry& entry = m_Entries[index];
            if (auto* record = static_cast<Record*>(table.LockedRecordAt(static_cast<LONG>(index))))
                entry.FoldInto(record);
            entry = Entry{};
        }
        m_Listed.clear();
    }
    void ForgetTable(CQueueArray& table) override
    {
        if (&table == m_Table) {
            m_Table = nullptr;
            Clear();
        }
    }

private:
    void Clear()
    {
        for (const DWORD index : m_Listed)
            m_Entries[index] = Entry{};
        m_Listed.clear();
    }

    CQueueArray* m_Table = nullptr;
    std::vector<Entry> m_Entries;
    std::vector<DWORD> m_Listed;
};

using CAddressPairEntries = CPairEntries<ADDRESS_PAIR_ENTRY, ADDRESS_PAIR_STATISTICS>;
using CTcpPairEntries = CPairEntries<TCP_PAIR_ENTRY, TCP_PAIR_STATISTICS>;
