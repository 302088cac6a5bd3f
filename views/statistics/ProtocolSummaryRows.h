#pragma once
// The summary of one protocol: its name (with its ports for TCP and UDP), when it was first seen and
// for how long, all its traffic, and its packets by size class and TCP flag, each with packets,
// bytes, utilisation and bits per second.
#include "RecordSummaryRows.h"

class CProtocolSummaryRows : public CRecordSummaryRows {
public:
    CProtocolSummaryRows();
    SummaryRecordKind Kind() const override { return SummaryRecordKind::Protocol; }
    size_t RecordBytes() const override { return sizeof(PROTOCOL_STATISTICS); }
    void ShowRecord(const SUMMARY_SOURCE& source, const void* record) override;
    void ShowItem(const SUMMARY_SOURCE& source, const PROTOCOL_STATISTICS& record);
    const PROTOCOL_STATISTICS& GetRecord() const { return m_Record; }

private:
    PROTOCOL_STATISTICS m_Record{};
};
