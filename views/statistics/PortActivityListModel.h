#pragma once
// The port activity list: the network-wide conversations whose TCP or UDP port matched a port
// definition with a category, each with the definition's threat level and category, its share of
// the link's bandwidth and its packets and bytes in each direction as shares of all IPv4 traffic.
// Rows take the colour of their threat level; a conversation without a category never shows.
#include <string>

#include "PairRecords.h"
#include "StatisticsListModel.h"

enum PORT_ACTIVITY_LIST_COLUMN : int {
    PORT_COLUMN_THREAT_LEVEL,
    PORT_COLUMN_CATEGORY,
    PORT_COLUMN_NODE1,
    PORT_COLUMN_NODE2,
    PORT_COLUMN_PROTOCOL,
    PORT_COLUMN_BANDWIDTH,
    PORT_COLUMN_PACKETS_1_TO_2,
    PORT_COLUMN_PACKETS_2_TO_1,
    PORT_COLUMN_BYTES_1_TO_2,
    PORT_COLUMN_BYTES_2_TO_1,
    PORT_COLUMN_DURATION,
    PORT_COLUMN_FIRST_SEEN,
    PORT_COLUMN_COUNT
};

extern const STATISTICS_LIST_COLUMN PORT_ACTIVITY_LIST_COLUMNS[PORT_COLUMN_COUNT];

// The text colour of a threat level: 0 (and an unknown level) keeps the window's text colour.
COLORREF ThreatLevelColour(int32_t threatLevel);
// Whether a conversation of the network-wide table is port activity: IPv4 or IPv6 with a category.
bool IsPortActivity(const ADDRESS_PAIR_STATISTICS& record);

class CPortActivityListModel : public CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> {
public:
    using CStatisticsRecordList::CStatisticsRecordList;

    int GetColumnCount() const override { return PORT_COLUMN_COUNT; }
    const STATISTICS_LIST_COLUMN& GetColumn(int column) const override { return PORT_ACTIVITY_LIST_COLUMNS[column]; }
    STATISTICS_LIST_CELL GetCell(int row, int column) const override;
    COLORREF GetRowColour(int row) const override;
    std::string GetRowAddressText(int row) const override { return AddressText(row, 1); }
    std::string AddressText(int row, int side) const;
    bool IsCurrentIPv4() const override;

protected:
    bool Shows(const ADDRESS_PAIR_STATISTICS& record) const override { return IsPortActivity(record); }
    void ComputeFigures(ADDRESS_PAIR_STATISTICS* record) const override;
    void AddedRecord(ADDRESS_PAIR_STATISTICS* record) override;
    void CarryOver(const ADDRESS_PAIR_STATISTICS& previous, ADDRESS_PAIR_STATISTICS* fresh) const override;
    void KeyOfRecord(const ADDRESS_PAIR_STATISTICS& record, RECORD_KEY* key) const override;
    int CompareRecords(const ADDRESS_PAIR_STATISTICS& a, const ADDRESS_PAIR_STATISTICS& b, int column) const override;
    void BeforeSort() override;

private:
    bool m_SortByName = false;
};
