#pragma once
// The connections list: one row per TCP connection over IPv4 or IPv6 of a connection table, with its
// state, its packets and bytes in each direction as shares of the document's totals, the
// retransmissions and average acknowledgement times of each node, how long it lasted and when it
// started. Rows take the colour of their protocol; names found for a node are kept for good.
#include <string>

#include "PairRecords.h"
#include "StatisticsListModel.h"

enum CONNECTION_LIST_COLUMN : int {
    CONNECTION_COLUMN_NODE1,
    CONNECTION_COLUMN_NODE2,
    CONNECTION_COLUMN_PROTOCOL,
    CONNECTION_COLUMN_STATE,
    CONNECTION_COLUMN_PACKETS_1_TO_2,
    CONNECTION_COLUMN_PACKETS_2_TO_1,
    CONNECTION_COLUMN_BYTES_1_TO_2,
    CONNECTION_COLUMN_BYTES_2_TO_1,
    CONNECTION_COLUMN_RETRANSMISSIONS1,
    CONNECTION_COLUMN_RETRANSMISSIONS2,
    CONNECTION_COLUMN_ACK_TIME1,
    CONNECTION_COLUMN_ACK_TIME2,
    CONNECTION_COLUMN_DURATION,
    CONNECTION_COLUMN_FIRST_SEEN,
    CONNECTION_COLUMN_COUNT
};

extern const STATISTICS_LIST_COLUMN CONNECTION_LIST_COLUMNS[CONNECTION_COLUMN_COUNT];

// A node's average acknowledgement time in ticks: written by the engine once it has two samples;
// 0 before.
ULONGLONG ConnectionAverageAckTime(ULONGLONG average, ULONGLONG samples);

class CConnectionListModel : public CStatisticsRecordList<TCP_PAIR_STATISTICS> {
public:
    using CStatisticsRecordList::CStatisticsRecordList;

    int GetColumnCount() const override { return CONNECTION_COLUMN_COUNT; }
    const STATISTICS_LIST_COLUMN& GetColumn(int column) const override { return CONNECTION_LIST_COLUMNS[column]; }
    STATISTICS_LIST_CELL GetCell(int row, int column) const override;
    COLORREF GetRowColour(int row) const override;
    std::string GetRowAddressText(int row) const override { return AddressText(row, 1); }
    // The display text of node 1 or 2 of a row.
    std::string AddressText(int row, int side) const;
    bool IsCurrentIPv4() const override;

protected:
    void ComputeFigures(TCP_PAIR_STATISTICS*) const override {}
    void AddedRecord(TCP_PAIR_STATISTICS* record) override;
    void CarryOver(const TCP_PAIR_STATISTICS& previous, TCP_PAIR_STATISTICS* fresh) const override;
    void KeyOfRecord(const TCP_PAIR_STATISTICS& record, RECORD_KEY* key) const override;
    int CompareRecords(const TCP_PAIR_STATISTICS& a, const TCP_PAIR_STATISTICS& b, int column) const override;
    void BeforeSort() override;

private:
    bool m_SortByName = false;
};
