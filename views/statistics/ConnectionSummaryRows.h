#pragma once
// The summary of one TCP connection: its nodes, protocol, start and duration, then every counter
// side by side for node 1, node 2 and their total (packets, bytes, rates, retransmissions,
// acknowledgement times, segment sizes) and the times each node first and last sent.
#include "RecordSummaryRows.h"

// The "Avg Ack Time" of both nodes together: the sum of both nodes' acknowledgement times over
// all their samples, once there are two samples; 0 before.
ULONGLONG CombinedAverageAckTime(const TCP_PAIR_STATISTICS& record);

class CConnectionSummaryRows : public CRecordSummaryRows {
public:
    CConnectionSummaryRows();
    SummaryRecordKind Kind() const override { return SummaryRecordKind::Connection; }
    size_t RecordBytes() const override { return sizeof(TCP_PAIR_STATISTICS); }
    void ShowRecord(const SUMMARY_SOURCE& source, const void* record) override;
    void ShowItem(const SUMMARY_SOURCE& source, const TCP_PAIR_STATISTICS& record);
    const TCP_PAIR_STATISTICS& GetRecord() const { return m_Record; }

private:
    void ShowTriple(int value, std::string node1, std::string node2, std::string total);

    TCP_PAIR_STATISTICS m_Record{};
};
