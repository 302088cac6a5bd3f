#pragma once
// The node list: one row per record of a node table (an IPv4, IPv6, IPX or AppleTalk address, or a
// MAC address for any other protocol, with its EtherType and VLAN), with its bandwidth, its shares
// of all packets and bytes, its traffic in and out, how long it was active and when it was first
// seen. Rows take the colour of their protocol.
#include <span>

#include "StatisticsListModel.h"
#include "StatisticsRecords.h"

enum NODE_LIST_COLUMN : int {
    NODE_COLUMN_ADDRESS,
    NODE_COLUMN_MAC,
    NODE_COLUMN_BANDWIDTH,
    NODE_COLUMN_PACKETS_SHARE,
    NODE_COLUMN_PACKETS_IN,
    NODE_COLUMN_PACKETS_OUT,
    NODE_COLUMN_BYTES_SHARE,
    NODE_COLUMN_BYTES_IN,
    NODE_COLUMN_BYTES_OUT,
    NODE_COLUMN_DURATION,
    NODE_COLUMN_FIRST_SEEN,
    NODE_COLUMN_COUNT
};

extern const STATISTICS_LIST_COLUMN NODE_LIST_COLUMNS[NODE_COLUMN_COUNT];

class CNodeListModel : public CStatisticsRecordList<NODE_STATISTICS> {
public:
    using CStatisticsRecordList::CStatisticsRecordList;

    int GetColumnCount() const override { return NODE_COLUMN_COUNT; }
    const STATISTICS_LIST_COLUMN& GetColumn(int column) const override { return NODE_LIST_COLUMNS[column]; }
    STATISTICS_LIST_CELL GetCell(int row, int column) const override;
    COLORREF GetRowColour(int row) const override;
    std::string GetRowAddressText(int row) const override;
    // The address as column 0 shows it, with " (ARP)", " (RARP)" and the VLAN.
    std::string FormatAddress(const NODE_STATISTICS& record) const;
    // Whether the current row holds an IPv4 node (the address look-up needs one).
    bool IsCurrentIPv4() const override;

protected:
    void ComputeFigures(NODE_STATISTICS* record) const override;
    void AddedRecord(NODE_STATISTICS* record) override;
    void CarryOver(const NODE_STATISTICS& previous, NODE_STATISTICS* fresh) const override;
    void KeyOfRecord(const NODE_STATISTICS& record, RECORD_KEY* key) const override;
    int CompareRecords(const NODE_STATISTICS& a, const NODE_STATISTICS& b, int column) const override;
    void BeforeSort() override;

private:
    void LookupName(NODE_STATISTICS* record) const;
    // Rows sort by name while the list shows names in place of addresses.
    bool m_SortByName = false;
};

// What both lists of node records share: a fresh copy keeps the name its row already showed, and a
// record's key is its node key (the rest of the key zero).
void CarryOverNodeName(const NODE_STATISTICS& previous, NODE_STATISTICS* fresh);
void NodeRecordKey(const NODE_STATISTICS& record, std::span<BYTE> key);

// The address order of the lists: addresses before names, addresses by kind (name type) and then
// by their bytes (10.0.0.9 before 10.0.0.10), names without regard to case; then the VLAN.
int CompareListAddresses(int kindA, const BYTE* addressA, const char* nameA, int kindB, const BYTE* addressB,
                         const char* nameB, bool byName);
