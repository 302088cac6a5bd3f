#pragma once
// The bandwidth-by-IP list of the global window: the IPv4 and IPv6 records of the network-wide node
// table, with the bandwidth each took of the link in total, received and sent, and its shares of
// the packets and bytes. Records of other protocols are examined and passed over. No row colours,
// no address marks, and no addresses reported to the names database.
#include "StatisticsListModel.h"
#include "StatisticsRecords.h"

enum IP_BANDWIDTH_LIST_COLUMN : int {
    IP_BANDWIDTH_COLUMN_ADDRESS,
    IP_BANDWIDTH_COLUMN_MAC,
    IP_BANDWIDTH_COLUMN_BANDWIDTH,
    IP_BANDWIDTH_COLUMN_BANDWIDTH_IN,
    IP_BANDWIDTH_COLUMN_BANDWIDTH_OUT,
    IP_BANDWIDTH_COLUMN_PACKETS_SHARE,
    IP_BANDWIDTH_COLUMN_PACKETS_IN,
    IP_BANDWIDTH_COLUMN_PACKETS_OUT,
    IP_BANDWIDTH_COLUMN_BYTES_SHARE,
    IP_BANDWIDTH_COLUMN_BYTES_IN,
    IP_BANDWIDTH_COLUMN_BYTES_OUT,
    IP_BANDWIDTH_COLUMN_DURATION,
    IP_BANDWIDTH_COLUMN_FIRST_SEEN,
    IP_BANDWIDTH_COLUMN_COUNT
};

extern const STATISTICS_LIST_COLUMN IP_BANDWIDTH_LIST_COLUMNS[IP_BANDWIDTH_COLUMN_COUNT];

class CIpBandwidthListModel : public CStatisticsRecordList<NODE_STATISTICS> {
public:
    using CStatisticsRecordList::CStatisticsRecordList;

    int GetColumnCount() const override { return IP_BANDWIDTH_COLUMN_COUNT; }
    const STATISTICS_LIST_COLUMN& GetColumn(int column) const override { return IP_BANDWIDTH_LIST_COLUMNS[column]; }
    STATISTICS_LIST_CELL GetCell(int row, int column) const override;
    COLORREF GetRowColour(int) const override { return LIST_WINDOW_TEXT_COLOUR; }
    std::string GetRowAddressText(int row) const override;
    // The table's records examined so far, rows or not.
    DWORD GetExaminedCount() const { return m_Count; }

protected:
    bool Shows(const NODE_STATISTICS& record) const override;
    void ComputeFigures(NODE_STATISTICS* record) const override;
    void AddedRecord(NODE_STATISTICS* record) override;
    void CarryOver(const NODE_STATISTICS& previous, NODE_STATISTICS* fresh) const override;
    void KeyOfRecord(const NODE_STATISTICS& record, RECORD_KEY* key) const override;
    int CompareRecords(const NODE_STATISTICS& a, const NODE_STATISTICS& b, int column) const override;
    void BeforeSort() override;

private:
    void LookupName(NODE_STATISTICS* record) const;
    bool m_SortByName = false;
};
