#pragma once
// The protocol list: one row per protocol as the engine tells protocols apart (EtherType, IP
// protocol, service port or another detail, VLAN), with its packets and bytes and their shares of
// every frame of the document, how long it was seen and when it was first seen. Rows take the
// protocol's display colour.
#include <string>

#include "StatisticsListModel.h"
#include "StatisticsRecords.h"

enum PROTOCOL_LIST_COLUMN : int {
    PROTOCOL_COLUMN_NAME,
    PROTOCOL_COLUMN_PACKETS_SHARE,
    PROTOCOL_COLUMN_PACKETS,
    PROTOCOL_COLUMN_BYTES_SHARE,
    PROTOCOL_COLUMN_BYTES,
    PROTOCOL_COLUMN_DURATION,
    PROTOCOL_COLUMN_FIRST_SEEN,
    PROTOCOL_COLUMN_COUNT
};

extern const STATISTICS_LIST_COLUMN PROTOCOL_LIST_COLUMNS[PROTOCOL_COLUMN_COUNT];

class CProtocolListModel : public CStatisticsRecordList<PROTOCOL_STATISTICS> {
public:
    using CStatisticsRecordList::CStatisticsRecordList;

    int GetColumnCount() const override { return PROTOCOL_COLUMN_COUNT; }
    const STATISTICS_LIST_COLUMN& GetColumn(int column) const override { return PROTOCOL_LIST_COLUMNS[column]; }
    STATISTICS_LIST_CELL GetCell(int row, int column) const override;
    COLORREF GetRowColour(int row) const override;
    // The protocol's name (the list has no addresses).
    std::string GetRowAddressText(int row) const override;

protected:
    void ComputeFigures(PROTOCOL_STATISTICS* record) const override;
    void AddedRecord(PROTOCOL_STATISTICS*) override {}
    void CarryOver(const PROTOCOL_STATISTICS& previous, PROTOCOL_STATISTICS* fresh) const override
    {
        fresh->RowIndex = previous.RowIndex;
    }
    void KeyOfRecord(const PROTOCOL_STATISTICS& record, RECORD_KEY* key) const override;
    int CompareRecords(const PROTOCOL_STATISTICS& a, const PROTOCOL_STATISTICS& b, int column) const override;
};
