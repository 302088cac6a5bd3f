#pragma once
// The summary of one port activity conversation: its nodes, protocol with its ports, threat level,
// category and duration, the traffic of each direction, and its packets by size class and TCP flag,
// each with packets, bytes, utilisation and bits per second.
#include "RecordSummaryRows.h"

class CPortActivitySummaryRows : public CRecordSummaryRows {
public:
    CPortActivitySummaryRows();
    SummaryRecordKind Kind() const override { return SummaryRecordKind::PortActivity; }
    size_t RecordBytes() const override { return sizeof(ADDRESS_PAIR_STATISTICS); }
    void ShowRecord(const SUMMARY_SOURCE& source, const void* record) override;
    void ShowItem(const SUMMARY_SOURCE& source, const ADDRESS_PAIR_STATISTICS& record);
    const ADDRESS_PAIR_STATISTICS& GetRecord() const { return m_Record; }

private:
    ADDRESS_PAIR_STATISTICS m_Record{};
};
