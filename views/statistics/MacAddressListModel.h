#pragma once
// The MAC address list: one row per record of a MAC address table. An address seen with several
// VLAN tags has one row per VLAN. The list shows no names and no protocol colours, but sorts by
// the names the database knows.
#include "StatisticsListModel.h"
#include "StatisticsRecords.h"

enum MAC_LIST_COLUMN : int {
    MAC_COLUMN_ADDRESS,
    MAC_COLUMN_BANDWIDTH,
    MAC_COLUMN_PACKETS_SHARE,
    MAC_COLUMN_PACKETS_IN,
    MAC_COLUMN_PACKETS_OUT,
    MAC_COLUMN_BYTES_SHARE,
    MAC_COLUMN_BYTES_IN,
    MAC_COLUMN_BYTES_OUT,
    MAC_COLUMN_DURATION,
    MAC_COLUMN_FIRST_SEEN,
    MAC_COLUMN_COUNT
};

extern const STATISTICS_LIST_COLUMN MAC_LIST_COLUMNS[MAC_COLUMN_COUNT];

class CMacAddressListModel : public CStatisticsRecordList<MAC_ADDRESS_STATISTICS> {
public:
    using CStatisticsRecordList::CStatisticsRecordList;

    int GetColumnCount() const override { return MAC_COLUMN_COUNT; }
    const STATISTICS_LIST_COLUMN& GetColumn(int column) const override { return MAC_LIST_COLUMNS[column]; }
    STATISTICS_LIST_CELL GetCell(int row, int column) const override;
    COLORREF GetRowColour(int) const override { return LIST_WINDOW_TEXT_COLOUR; }
    std::string GetRowAddressText(int row) const override;

protected:
    void ComputeFigures(MAC_ADDRESS_STATISTICS* record) const override;
    void AddedRecord(MAC_ADDRESS_STATISTICS* record) override;
    void CarryOver(const MAC_ADDRESS_STATISTICS& previous, MAC_ADDRESS_STATISTICS* fresh) const override;
    void KeyOfRecord(const MAC_ADDRESS_STATISTICS& record, RECORD_KEY* key) const override;
    int CompareRecords(const MAC_ADDRESS_STATISTICS& a, const MAC_ADDRESS_STATISTICS& b, int column) const override;
    void BeforeSort() override;

private:
    void LookupName(MAC_ADDRESS_STATISTICS* record) const;
    bool m_SortByName = false;
};
