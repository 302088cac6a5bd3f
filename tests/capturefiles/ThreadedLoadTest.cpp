// A load that counts its statistics on a thread of its own (has the store's and the index's pages made
// resident by others, and a libpcap file read ahead by another) ends with the document a load on one
// thread gives: the same records, index, tables,
// counters and diagnosis events, in the same order. Real captures of several kinds (libpcap through
// the own reader, formats of the wiretap library, an own file), and one long enough that the loader
// waits for the statistics thread many times.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CaptureFileSaver.h"
#include "CaptureFileTestSupport.h"
#include "DocumentStatistics.h"
#include "LoadStatistics.h"
#include "PacketIndexRecord.h"
#include "StatisticsRecords.h"
#include "support/Corpus.h"

using namespace capture_files_test;

namespace {

// A table's records, byte for byte.
std::vector<std::vector<BYTE>> TableRecords(CQueueArray* table, size_t size)
{
    std::vector<std::vector<BYTE>> records;
    if (table == nullptr)
        return records;
    table->Lock();
    for (LONG i = 0; i < static_cast<LONG>(table->GetCount()); ++i) {
        const auto* record = static_cast<const BYTE*>(table->LockedRecordAt(i));
        records.emplace_back(record, record + (record != nullptr ? size : 0));
    }
    table->Unlock();
    return records;
}

// The diagnosis events, whole, byte for byte.
std::vector<std::vector<BYTE>> EventRecords(CDiagnosisEvents* table)
{
    std::vector<std::vector<BYTE>> records;
    if (table == nullptr)
        return records;
    for (LONG i = 0; i < static_cast<LONG>(table->GetCount()); ++i) {
        DIAGNOSIS_EVENT event{};
        if (table->GetAt(i, nullptr, &event))
            records.emplace_back(reinterpret_cast<const BYTE*>(&event), reinterpret_cast<const BYTE*>(&event + 1));
    }
    return records;
}

// The packet index's full records, byte for byte.
std::vector<std::vector<BYTE>> IndexRecords(CPacketIndex& index)
{
    std::vector<std::vector<BYTE>> records;
    for (LONG i = 0; i < static_cast<LONG>(index.GetCount()); ++i) {
        PACKET_INDEX_RECORD record{};
        if (index.GetAt(i, nullptr, &record))
            records.emplace_back(reinterpret_cast<const BYTE*>(&record), reinterpret_cast<const BYTE*>(&record + 1));
    }
    return records;
}

struct TableOf {
    const char* Name;
    CQueueArray* DOCUMENT_TABLES::*Table;
    size_t Size;
};

const TableOf kTables[] = {
    {"nodes", &DOCUMENT_TABLES::NodeTable, sizeof(NODE_STATISTICS)},
    {"MAC addresses", &DOCUMENT_TABLES::MacTable, sizeof(MAC_ADDRESS_STATISTICS)},
    {"protocols", &DOCUMENT_TABLES::ProtocolTable, sizeof(PROTOCOL_STATISTICS)},
    {"pairs", &DOCUMENT_TABLES::PairTable, sizeof(ADDRESS_PAIR_STATISTICS)},
    {"TCP pairs", &DOCUMENT_TABLES::TcpPairTable, sizeof(TCP_PAIR_STATISTICS)},
};

void ExpectSameDocument(CCaptureDocument& one, CCaptureDocument& threaded)
{
    EXPECT_EQ(StoredFrames(one), StoredFrames(threaded));
    CAPTURE_HEADER a{}, b{};
    EXPECT_EQ(one.GetPacketStore().Get(PACKET_STORE_HEADER, &a, sizeof(a)),
              threaded.GetPacketStore().Get(PACKET_STORE_HEADER, &b, sizeof(b)));
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << "the stored header";
    EXPECT_EQ(IndexRecords(one.GetPacketIndex()), IndexRecords(threaded.GetPacketIndex()));
    const DOCUMENT_TABLES oneTables = one.GetTables(), threadedTables = threaded.GetTables();
    for (const TableOf& table : kTables) {
        const auto expected = TableRecords(oneTables.*table.Table, table.Size);
        EXPECT_EQ(expected, TableRecords(threadedTables.*table.Table, table.Size)) << table.Name;
    }
    EXPECT_EQ(EventRecords(oneTables.DiagnosisTable), EventRecords(threadedTables.DiagnosisTable)) << "diagnosis events";
    NETWORK_STATISTICS oneCounters{}, threadedCounters{};
    one.GetStatistics(&oneCounters);
    threaded.GetStatistics(&threadedCounters);
    EXPECT_EQ(std::memcmp(&oneCounters, &threadedCounters, sizeof(oneCounters)), 0) << "the counter block";
    EXPECT_EQ(one.GetDiagnosisEventCount(), threaded.GetDiagnosisEventCount());
    EXPECT_EQ(one.GetTotalBytes(), threaded.GetTotalBytes());
    EXPECT_EQ(one.GetLoadState(), threaded.GetLoadState());
}

// Loads the file on one thread and with the helpers of two cores (one statistics thread) and of four
// (two statistics threads that share the counting, the store's pages made resident, the file read
// ahead), and compares the documents.
void ExpectSameLoadBothWays(const std::string& path, ULONGLONG expectedFrames = 0)
{
    FileDocument one;
    CAPTURE_LOAD_OPTIONS options;
    options.Threads = CaptureLoadThreads::One;
    const CAPTURE_LOAD_RESULT oneResult = one.Load(path, options);
    ASSERT_EQ(oneResult.Outcome, CaptureLoadOutcome::Loaded) << path;
    EXPECT_GT(one->GetTables().NodeTable->GetCount(), 0u) << "statistics were counted";
    for (const int cores : {2, 4}) {
        SCOPED_TRACE("the helpers of " + std::to_string(cores) + " cores");
        FileDocument threaded;
        options.Threads = CaptureLoadThreads::Helpers;
        options.HelperCores = cores;
        const CAPTURE_LOAD_RESULT threadedResult = threaded.Load(path, options);
        EXPECT_EQ(threadedResult.Outcome, CaptureLoadOutcome::Loaded);
        EXPECT_EQ(oneResult.FramesLoaded, threadedResult.FramesLoaded);
        EXPECT_EQ(oneResult.Partial, threadedResult.Partial);
        if (expectedFrames != 0) {
            EXPECT_EQ(threadedResult.FramesLoaded, expectedFrames);
        }
        ExpectSameDocument(one.Get(), threaded.Get());
    }
}

struct LoadCase {
    const char* Name;
    const char* File;
};

class ThreadedLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ThreadedLoad, GivesTheDocumentOfASingleThreadLoad)
{
    ExpectSameLoadBothWays((test_support::CopiedCorpus() / "files" / GetParam().File).string());
}

// Libpcap files (the own reader), a Sniffer and a gzip-compressed EtherPeek file (the wiretap
// library), with TCP conversations and diagnosis events.
INSTANTIATE_TEST_SUITE_P(CorpusFiles, ThreadedLoad,
                         ::testing::Values(LoadCase{"EmailTroubles", "ppa_email-troubles.pcap"},
                                           LoadCase{"Sip", "ndpi_sip.pcap"}, LoadCase{"Pop3", "zeek_pop3.pcap"},
                                           LoadCase{"Telnet", "ppa_telnet.pcap"},
                                           LoadCase{"Sniffer", "wpdn_ftp-test1.pkt"},
                                           LoadCase{"GzipEtherPeek", "tcptrace_http.epeek7.gz"},
                                           LoadCase{"Http", "ppa_http.cap"}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.Name); });

TEST(ThreadedLoadOwnFile, GivesTheDocumentOfASingleThreadLoad)
{
    TempFolder folder;
    const std::string own = folder.File("saved.zcf");
    {
        FileDocument source;
        ASSERT_EQ(source.Load((test_support::CopiedCorpus() / "files" / "ppa_email-troubles.pcap").string()).Outcome,
                  CaptureLoadOutcome::Loaded);
        ASSERT_TRUE(SaveCaptureDocument(source.Get(), own, nullptr).Saved);
    }
    ExpectSameLoadBothWays(own);
}

void PutLE32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A libpcap or pcapng file of `count` frames, the corpus's over and over, with the same times either way.
std::string WriteLongFile(TempFolder& folder, unsigned count, bool pcapng = false)
{
    const auto frames =
        test_support::ReadLibpcapEthernetFrames(test_support::CopiedCorpus() / "files" / "ppa_email-troubles.pcap");
    EXPECT_FALSE(frames.empty());
    std::vector<BYTE> file;
    if (pcapng) {
        // A section header (version 1.0, length unknown) and one Ethernet interface of microseconds.
        for (uint32_t v : {0x0A0D0D0Au, 28u, 0x1A2B3C4Du, 0x00000001u, 0xFFFFFFFFu, 0xFFFFFFFFu, 28u, 1u, 20u, 1u,
                           65535u, 20u})
            PutLE32(file, v);
    } else {
        for (uint32_t v : {0xA1B2C3D4u, 0x00040002u, 0u, 0u, 65535u, 1u})
            PutLE32(file, v);
    }
    for (unsigned i = 0; i < count && !frames.empty(); ++i) {
        const auto& frame = frames[i % frames.size()];
        const auto length = static_cast<uint32_t>(frame.size());
        const uint32_t seconds = 1700000000u + i / 1000;
        const uint32_t microseconds = (i % 1000) * 1000;
        if (pcapng) {
            const uint32_t padded = (length + 3) & ~3u;
            const uint64_t units = uint64_t{seconds} * 1000000 + microseconds;
            for (uint32_t v : {6u, 32 + padded, 0u, static_cast<uint32_t>(units >> 32), static_cast<uint32_t>(units),
                               length, length})
                PutLE32(file, v);
            file.insert(file.end(), frame.begin(), frame.end());
            file.insert(file.end(), padded - length, 0);
            PutLE32(file, 32 + padded);
        } else {
            for (uint32_t v : {seconds, microseconds, length, length})
                PutLE32(file, v);
            file.insert(file.end(), frame.begin(), frame.end());
        }
    }
    const std::string path = folder.File(pcapng ? "long.pcapng" : "long.pcap");
    WriteBytes(path, file);
    return path;
}

// Many more frames than the statistics thread takes in one hand-over, so that the loader fills the
// ring and waits on it.
TEST(ThreadedLoadLongFile, GivesTheDocumentOfASingleThreadLoad)
{
    constexpr unsigned kFrames = 60000;
    TempFolder folder;
    ExpectSameLoadBothWays(WriteLongFile(folder, kFrames), kFrames);
}

// The same frames as pcapng (the own pcapng reader, read ahead with helpers) load both ways into the
// document the libpcap file gives.
TEST(ThreadedLoadLongFile, PcapngGivesTheDocumentOfTheSameFramesAsLibpcap)
{
    constexpr unsigned kFrames = 60000;
    TempFolder folder;
    const std::string pcapng = WriteLongFile(folder, kFrames, true);
    ExpectSameLoadBothWays(pcapng, kFrames);
    FileDocument fromPcap, fromPcapng;
    ASSERT_EQ(fromPcap.Load(WriteLongFile(folder, kFrames)).Outcome, CaptureLoadOutcome::Loaded);
    ASSERT_EQ(fromPcapng.Load(pcapng).Outcome, CaptureLoadOutcome::Loaded);
    ExpectSameDocument(fromPcap.Get(), fromPcapng.Get());
}

// An own file whose header counts fewer frames than it holds: the index sized for the count grows
// past it (and may move), so the populator lets go of it first; the load is the same as on one thread.
TEST(ThreadedLoadOwnFile, HoldingMoreFramesThanItsHeaderCounts)
{
    constexpr unsigned kFrames = 5000;
    TempFolder folder;
    const std::string own = folder.File("undercounted.zcf");
    {
        FileDocument source;
        ASSERT_EQ(source.Load(WriteLongFile(folder, kFrames)).Outcome, CaptureLoadOutcome::Loaded);
        ASSERT_TRUE(SaveCaptureDocument(source.Get(), own, nullptr).Saved);
    }
    std::vector<BYTE> bytes = ReadBytes(own);
    ASSERT_GE(bytes.size(), sizeof(CAPTURE_HEADER));
    CAPTURE_HEADER header{};
    std::memcpy(&header, bytes.data(), sizeof(header));
    header.FramesStored = 10.0;
    header.BytesStored = 1000.0;
    std::memcpy(bytes.data(), &header, sizeof(header));
    WriteBytes(own, bytes);
    ExpectSameLoadBothWays(own, kFrames);
}

// A failed load stops the statistics thread where it is: it never counts what it was not yet given,
// and Finish or the object's end afterwards does nothing more.
TEST(LoadStatisticsThread, AbandonStopsItWithoutCountingTheRest)
{
    FileDocument document;
    ASSERT_EQ(document.Load((test_support::CopiedCorpus() / "files" / "ppa_email-troubles.pcap").string()).Outcome,
              CaptureLoadOutcome::Loaded);
    // The stored records, copied out so that they stay where they are while the thread reads them.
    CPacketArray& store = document->GetPacketStore();
    DWORD count = 0;
    store.GetInfo(&count);
    ASSERT_GT(count, 0u);
    std::vector<std::vector<BYTE>> records(count, std::vector<BYTE>(MAX_PACKET_RECORD_SIZE + 8));
    std::vector<DWORD> lengths(count);
    for (DWORD i = 0; i < count; ++i)
        lengths[i] = static_cast<DWORD>(store.Get(static_cast<LONG>(i), records[i].data(), MAX_PACKET_RECORD_SIZE));

    for (const int threads : {1, 2}) {
        SCOPED_TRACE(std::to_string(threads) + " counting threads");
        CBinaryHashTable connections;
        ASSERT_TRUE(CTcpConnections::CreateConnectionStore(&connections));
        DOCUMENT_LOAD_STATE state = document->MakeLoadState(&connections);
        CLoadStatistics statistics(document.Get(), &state);
        ASSERT_TRUE(statistics.StartThread(threads));
        CPacket packet;
        // Two batches and a part (the file's frames over again): the part is never handed over.
        for (DWORD i = 0; i < 600; ++i) {
            auto* record = reinterpret_cast<PACKET_RECORD*>(records[i % count].data());
            ASSERT_TRUE(packet.Attach(0, record, static_cast<int>(lengths[i % count]), 0));
            statistics.Count(record, lengths[i % count], packet);
        }
        statistics.Abandon();
        EXPECT_LE(state.FramesCounted, 512u);
        const ULONGLONG counted = state.FramesCounted;
        statistics.Finish();
        EXPECT_EQ(state.FramesCounted, counted);
    }
}

// Without a thread, each frame is counted as it is handed over.
TEST(LoadStatisticsThread, WithoutItEveryFrameIsCountedAtOnce)
{
    FileDocument document;
    ASSERT_EQ(document.Load((test_support::CopiedCorpus() / "files" / "ppa_telnet.pcap").string()).Outcome,
              CaptureLoadOutcome::Loaded);
    CPacketArray& store = document->GetPacketStore();
    std::vector<BYTE> buffer(MAX_PACKET_RECORD_SIZE + 8);
    const auto length = static_cast<DWORD>(store.Get(0, buffer.data(), MAX_PACKET_RECORD_SIZE));
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer.data());
    CBinaryHashTable connections;
    ASSERT_TRUE(CTcpConnections::CreateConnectionStore(&connections));
    DOCUMENT_LOAD_STATE state = document->MakeLoadState(&connections);
    CLoadStatistics statistics(document.Get(), &state);
    CPacket packet;
    ASSERT_TRUE(packet.Attach(0, record, static_cast<int>(length), 0));
    statistics.Count(record, length, packet);
    EXPECT_EQ(state.FramesCounted, 1u);
    statistics.Finish();
    EXPECT_EQ(state.FramesCounted, 1u);
}

}  // namespace
