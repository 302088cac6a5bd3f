#pragma once
// What the tests of the own plain-file readers share: records as a reader gave them, read through the
// wiretap library or an own reader, for comparing the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureFileReader.h"
#include "FrameCopyTable.h"
#include "PacketRecord.h"
#include "PlainCaptureReader.h"

namespace plain_reader_test {

struct RecordBuffer {
    alignas(8) BYTE Bytes[MAX_PACKET_RECORD_SIZE];
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(Bytes); }
};

// A record as a reader gave it: header fields and the whole frame (its out-of-line copy when long).
struct ReadRecord {
    ULONGLONG Timestamp = 0;
    DWORD Captured = 0;
    DWORD Wire = 0;
    std::vector<BYTE> Frame;
    bool operator==(const ReadRecord&) const = default;
};

// Takes the record's long-frame reference and gives it back.
inline ReadRecord Take(PACKET_RECORD* record)
{
    ReadRecord taken{record->Timestamp, record->CapturedLength, record->WireLength, {}};
    CFrameCopyRef copy = CFrameCopyRef::Adopt(record->FrameCopy);
    const BYTE* bytes = record->InlineFrame();
    DWORD length = record->CapturedLength;
    if (copy)
        bytes = CFrameCopyTable::Instance().Data(record->FrameCopy, &length);
    if (bytes != nullptr)
        taken.Frame.assign(bytes, bytes + length);
    return taken;
}

// Every record through the wiretap library.
inline std::vector<ReadRecord> ReadThroughWiretap(const std::string& path)
{
    std::vector<ReadRecord> records;
    int error = 0;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0);
    if (file == nullptr)
        return records;
    RecordBuffer buffer;
    while (ReadCaptureFile(file, &error, nullptr, buffer.Record()))
        records.push_back(Take(buffer.Record()));
    CloseCaptureFile(file);
    return records;
}

// Every record through an own reader, and how the reading ended.
inline std::vector<ReadRecord> ReadThroughOwnReader(CPlainCaptureReader& reader, PcapReadResult* end)
{
    std::vector<ReadRecord> records;
    RecordBuffer buffer;
    PcapReadResult result;
    while ((result = reader.ReadPcapRecord(buffer.Record())) == PCAP_RECORD)
        records.push_back(Take(buffer.Record()));
    *end = result;
    return records;
}

// Reads the file at `path` with `plain` as it is and with `ahead` reading ahead: `ahead` skims
// `skimFirst` records, rewinds in the middle of the file, then gives the same records as `plain` in
// both passes. Both readers are fresh; the records are `expectedRecords`.
inline void ExpectReadAheadReadsAsPlain(CPlainCaptureReader& plain, CPlainCaptureReader& ahead, const std::string& path,
                                        size_t expectedRecords, size_t skimFirst)
{
    ASSERT_TRUE(plain.Open(path.c_str()));
    PcapReadResult end = PCAP_FAILED;
    const std::vector<ReadRecord> expected = ReadThroughOwnReader(plain, &end);
    ASSERT_EQ(end, PCAP_END);
    ASSERT_EQ(expected.size(), expectedRecords);

    // Skimmed on several threads and read on one, as a load reads the file.
    ASSERT_TRUE(ahead.Open(path.c_str()));
    ASSERT_TRUE(ahead.ReadAhead(CFileReadAhead::kMaxThreads));
    PCAP_RECORD_FACTS facts{};
    for (size_t i = 0; i < skimFirst && i < expected.size(); ++i) {
        ASSERT_EQ(ahead.SkimPcapRecord(&facts), PCAP_RECORD);
        EXPECT_EQ(facts.CapturedLength, expected[i].Captured) << "record " << i;
    }
    ASSERT_TRUE(ahead.Rewind());
    size_t skimmed = 0;
    while (ahead.SkimPcapRecord(&facts) == PCAP_RECORD) {
        ASSERT_LT(skimmed, expected.size());
        EXPECT_EQ(facts.Timestamp, expected[skimmed].Timestamp) << "record " << skimmed;
        ++skimmed;
    }
    EXPECT_EQ(skimmed, expected.size());
    EXPECT_EQ(ahead.Position(), ahead.Size());
    ASSERT_TRUE(ahead.ReadAhead(1));
    ASSERT_TRUE(ahead.Rewind());
    EXPECT_EQ(ReadThroughOwnReader(ahead, &end), expected);
    EXPECT_EQ(end, PCAP_END);
    EXPECT_EQ(ahead.Position(), ahead.Size());
}

}  // namespace plain_reader_test
