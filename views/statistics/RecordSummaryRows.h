#pragma once
// The summary grids of the statistics windows without their windows: every counter of one selected
// node, MAC address, IP node (the "Bandwidth by IP" tab) or address pair, grouped, each kind with
// its own row table. A grid keeps its own copy of the record it shows and fills the rates of that
// copy (averages over the record's active span); it looks the record's names up once per selection.
#include <memory>
#include <span>
#include <string>

#include "PairRecords.h"
#include "StatisticsListRates.h"
#include "StatisticsRecords.h"
#include "SummaryGridRows.h"
#include "WinTypes.h"

class CCaptureDocument;
class CLocaleFormatter;
class CNetworkNames;

// What a summary reads while it fills its rows; everything is owned elsewhere.
struct SUMMARY_SOURCE {
    // Times are shown in the document's form (a loaded old file's local times); null: as UTC ticks
    // through the formatter.
    CCaptureDocument* Document = nullptr;
    // Null: plain numbers and times in ticks.
    const CLocaleFormatter* Formatter = nullptr;
    // Null: no names, and addresses in their plain form.
    CNetworkNames* Names = nullptr;
    // The adapter's link speed in bits per second; 0 (unknown) shows every utilisation as 0.
    double LinkSpeed = 0.0;
};

// The source for the summaries of a document's windows: its formatter and names, and the link
// speed of the engine it belongs to.
SUMMARY_SOURCE MakeSummarySource(CCaptureDocument& document);

// Fills a copy's BitsPerSecond and Utilisation (percent of the link, not capped) as averages over
// seconds; with an unknown link speed the utilisation is 0.
void ComputeSpanRates(STATISTICS_COUNTER* counter, double seconds, double linkSpeed);


enum class SummaryRecordKind { Node, MacAddress, IPBandwidth, AddressPair, Connection, PortActivity, Protocol };

// A summary grid of one record kind. Value number k names one shown value; the grid's map gives
// the row that shows it.
class CRecordSummaryRows : public CSummaryGridRows {
public:
    virtual SummaryRecordKind Kind() const = 0;
    // The size of the kind's record: what a selection carries.
    virtual size_t RecordBytes() const = 0;
    // Shows the record (RecordBytes bytes of the kind's record type).
    virtual void ShowRecord(const SUMMARY_SOURCE& source, const void* record) = 0;

    // The row that shows value number value, or -1.
    int RowOfValue(int value) const;
    int GetValueCount() const { return static_cast<int>(m_ValueRows.size()); }
    // A found name is kept for the selection; a new selection forgets it.
    void ResetItemState() override { m_NameCached = false; }
    bool IsNameCached() const { return m_NameCached; }

protected:
    // valueRows: the row of each value number; the values firstBar to lastBar show bars.
    CRecordSummaryRows(std::span<const SUMMARY_ROW_INFO> table, std::span<const int> valueRows, int firstBar,
                       int lastBar);
    // The same with value columns of other captions than the traffic counters'.
    CRecordSummaryRows(std::span<const SUMMARY_ROW_INFO> table, std::vector<std::string> captions,
                       std::span<const int> valueRows, int firstBar, int lastBar);

    void ShowText(int value, std::string text);
    // A counter row: packets and bytes (bars against the record's total where the row has them),
    // then the utilisation and bits per second.
    void ShowCounter(const SUMMARY_SOURCE& source, int value, const STATISTICS_COUNTER& counter,
                     const STATISTICS_COUNTER& total);
    // The first time, the time span and the address texts of a record, empty when it holds none.
    // A number as the summaries write counts (NUMBER_STYLE_WHOLE) and rates (NUMBER_STYLE_3_DECIMALS).
    static std::string NumberText(const SUMMARY_SOURCE& source, double value, int style);
    static std::string TimeText(const SUMMARY_SOURCE& source, ULONGLONG time);
    static std::string ElapsedText(const SUMMARY_SOURCE& source, ULONGLONG first, ULONGLONG last);
    static std::string AddressWithName(const SUMMARY_SOURCE& source, int etherType, const BYTE* address,
                                       const char* name);
    static std::string MacAddressText(const SUMMARY_SOURCE& source, const BYTE* mac);
    // Looks the name of address up into name (at most 60 characters); false when none is known.
    static bool LookupName(const SUMMARY_SOURCE& source, int etherType, const BYTE* address, char* name,
                           size_t size);
    // Fills the rates of counters as averages over the span from firstSeen to lastSeen.
    static void ComputeRecordRates(std::span<STATISTICS_COUNTER> counters, ULONGLONG firstSeen, ULONGLONG lastSeen,
                                   double linkSpeed);

    bool m_NameCached = false;

private:
    std::span<const int> m_ValueRows;
};

class CNodeSummaryRows : public CRecordSummaryRows {
public:
    CNodeSummaryRows();
    SummaryRecordKind Kind() const override { return SummaryRecordKind::Node; }
    size_t RecordBytes() const override { return sizeof(NODE_STATISTICS); }
    void ShowRecord(const SUMMARY_SOURCE& source, const void* record) override;
    void ShowItem(const SUMMARY_SOURCE& source, const NODE_STATISTICS& record);
    // The shown copy, names and rates filled.
    const NODE_STATISTICS& GetRecord() const { return m_Record; }

private:
    NODE_STATISTICS m_Record{};
};

// The "Bandwidth by IP" summary: a node's counters with the destination classes besides.
class CIPBandwidthSummaryRows : public CRecordSummaryRows {
public:
    CIPBandwidthSummaryRows();
    SummaryRecordKind Kind() const override { return SummaryRecordKind::IPBandwidth; }
    size_t RecordBytes() const override { return sizeof(NODE_STATISTICS); }
    void ShowRecord(const SUMMARY_SOURCE& source, const void* record) override;
    void ShowItem(const SUMMARY_SOURCE& source, const NODE_STATISTICS& record);
    const NODE_STATISTICS& GetRecord() const { return m_Record; }

private:
    NODE_STATISTICS m_Record{};
};

class CMacAddressSummaryRows : public CRecordSummaryRows {
public:
    CMacAddressSummaryRows();
    SummaryRecordKind Kind() const override { return SummaryRecordKind::MacAddress; }
    size_t RecordBytes() const override { return sizeof(MAC_ADDRESS_STATISTICS); }
    void ShowRecord(const SUMMARY_SOURCE& source, const void* record) override;
    void ShowItem(const SUMMARY_SOURCE& source, const MAC_ADDRESS_STATISTICS& record);
    const MAC_ADDRESS_STATISTICS& GetRecord() const { return m_Record; }

private:
    MAC_ADDRESS_STATISTICS m_Record{};
};

class CAddressPairSummaryRows : public CRecordSummaryRows {
public:
    CAddressPairSummaryRows();
    SummaryRecordKind Kind() const override { return SummaryRecordKind::AddressPair; }
    size_t RecordBytes() const override { return sizeof(ADDRESS_PAIR_STATISTICS); }
    void ShowRecord(const SUMMARY_SOURCE& source, const void* record) override;
    void ShowItem(const SUMMARY_SOURCE& source, const ADDRESS_PAIR_STATISTICS& record);
    const ADDRESS_PAIR_STATISTICS& GetRecord() const { return m_Record; }

private:
    ADDRESS_PAIR_STATISTICS m_Record{};
};

std::unique_ptr<CRecordSummaryRows> MakeRecordSummaryRows(SummaryRecordKind kind);
