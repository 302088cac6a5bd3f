#pragma once
// The conversations list: one row per record of an address pair table (two addresses, their
// protocol and VLAN), with its bandwidth and its packets and bytes in each direction. Rows take the
// colour of their protocol; names found for an address are kept for good.
#include <string>

#include "PairRecords.h"
#include "StatisticsListModel.h"

enum ADDRESS_PAIR_LIST_COLUMN : int {
    PAIR_COLUMN_ADDRESS1,
    PAIR_COLUMN_ADDRESS2,
    PAIR_COLUMN_PROTOCOL,
    PAIR_COLUMN_BANDWIDTH,
    PAIR_COLUMN_PACKETS_1_TO_2,
    PAIR_COLUMN_PACKETS_2_TO_1,
    PAIR_COLUMN_BYTES_1_TO_2,
    PAIR_COLUMN_BYTES_2_TO_1,
    PAIR_COLUMN_DURATION,
    PAIR_COLUMN_FIRST_SEEN,
    PAIR_COLUMN_COUNT,
    // Not shown; printed after the shown columns.
    PAIR_COLUMN_LAST_SEEN = PAIR_COLUMN_COUNT
};

extern const STATISTICS_LIST_COLUMN ADDRESS_PAIR_LIST_COLUMNS[PAIR_COLUMN_COUNT];

// The protocol of a conversation with its ports: a TCP or UDP conversation over IPv4 or IPv6 shows
// "FTP (1042<->21)" unless its protocol text names the ports already; any other shows its text alone.
std::string FormatPairProtocol(const ADDRESS_PAIR_STATISTICS& record);
// The same rule for any record's protocol text (name, at most size bytes) and its ports.
std::string FormatProtocolWithPorts(const char* name, size_t size, DWORD etherType, int32_t ipProtocol, DWORD port1,
                                    DWORD port2);

class CAddressPairListModel : public CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> {
public:
    using CStatisticsRecordList::CStatisticsRecordList;

    int GetColumnCount() const override { return PAIR_COLUMN_COUNT; }
    const STATISTICS_LIST_COLUMN& GetColumn(int column) const override { return ADDRESS_PAIR_LIST_COLUMNS[column]; }
    // Also answers PAIR_COLUMN_LAST_SEEN.
    STATISTICS_LIST_CELL GetCell(int row, int column) const override;
    COLORREF GetRowColour(int row) const override;
    std::string GetRowAddressText(int row) const override { return AddressText(row, 1); }
    // The display text of address 1 or 2 of a row.
    std::string AddressText(int row, int side) const;
    bool IsCurrentIPv4() const override;

protected:
    void ComputeFigures(ADDRESS_PAIR_STATISTICS* record) const override;
    void AddedRecord(ADDRESS_PAIR_STATISTICS* record) override;
    void CarryOver(const ADDRESS_PAIR_STATISTICS& previous, ADDRESS_PAIR_STATISTICS* fresh) const override;
    void KeyOfRecord(const ADDRESS_PAIR_STATISTICS& record, RECORD_KEY* key) const override;
    int CompareRecords(const ADDRESS_PAIR_STATISTICS& a, const ADDRESS_PAIR_STATISTICS& b, int column) const override;
    void BeforeSort() override;

private:
    // Looks up the names of the addresses that have none yet.
    void LookupNames(ADDRESS_PAIR_STATISTICS* record) const;
    bool m_SortByName = false;
};
