// The live processing step's address pair table (CEngineProcessingStatistics) finds a known pair by
// the short form of an IPv4 TCP or UDP pair, or by the whole key, in caches in front of the index,
// and counts it where it lies. It must end exactly as the record-building way leaves the table (the
// whole record built from the packet for every frame, looked up in the index itself, copied out,
// counted and written back): over real captures of many protocols, the live benchmark's 500 hosts,
// and a table filled to its limit so that later pairs are turned away.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AddressPairs.h"
#include "EngineProcessingStatistics.h"
#include "FrameFacts.h"
#include "StatisticsFilterRules.h"
#include "pairs/PairsTestSupport.h"
#include "support/CaptureFrames.h"
#include "support/Corpus.h"
#include "support/FrameSender.h"

using namespace pairs_test;

namespace {

struct PairTable {
    PairTable()
    {
        EXPECT_TRUE(Index.Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), sizeof(DWORD)));
        EXPECT_TRUE(Pairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 1024));
    }
    CBinaryHashTable Index;
    CQueueArray Pairs;
};

class LivePairStep : public PortsFixture {
protected:
    void SetUp() override
    {
        PortsFixture::SetUp();
        m_Reference = std::make_unique<CAddressPairs>(s_Ports, &m_Rules.GetFilter());
        m_Live = std::make_unique<CEngineProcessingStatistics>(nullptr, nullptr);
        m_Live->SetPortDefinitions(s_Ports);
        m_Live->SetTables({&m_LiveTable.Index, &m_LiveTable.Pairs, nullptr, nullptr, nullptr});
    }

    // One frame through both ways.
    void Process(const Bytes& bytes)
    {
        m_Time += kMs;
        Frame frame(bytes, m_Time);
        FRAME_FACTS facts;
        GatherFrameHeaders(*frame.Get(), &facts, HeaderFactsKeep::AnswersAndLayers);
        CompleteFrameFacts(FindFactsService(s_Ports, facts), &facts);
        ProcessReference(frame.Get());
        m_Live->UpdatePairTables(facts.Service, facts, m_Time);
    }

    void ProcessReference(CPacket* packet)
    {
        ADDRESS_PAIR_STATISTICS record;
        if (m_Reference->InitPairRecord(packet, m_Time, &record, FALSE) == nullptr)
            return;
        PAIR_KEY key;
        CSingleLock lock(m_ReferenceTable.Pairs);
        LONG index = m_Reference->FindPairRecord(&m_ReferenceTable.Index, &m_ReferenceTable.Pairs, &key, &record);
        if (index < 0) {
            record.PortCategory = m_Reference->ClassifyPairPort(&record, &record.ThreatLevel);
            index = m_Reference->AddPairRecord(packet, &m_ReferenceTable.Index, &m_ReferenceTable.Pairs,
                                               PAIR_LIMIT_NETWORK, &key, &record);
            if (index < 0)
                return;
        }
        m_Reference->UpdatePairRecord(packet, &record, m_Time);
        ASSERT_TRUE(m_ReferenceTable.Pairs.SetAt(index, sizeof(record), &record));
    }

    void ProcessCapture(const char* name)
    {
        const std::string path = (test_support::CopiedCorpus() / "files" / name).string();
        ASSERT_TRUE(test_support::ForEachCaptureFrame(
            path, [this](const pcap_pkthdr& header, const u_char* bytes) { Process(Bytes(bytes, bytes + header.caplen)); }));
    }

    // The live benchmark's frames: each of 500 hosts sends a UDP datagram to the next, rounds times.
    void ProcessLiveMix(int rounds)
    {
        constexpr unsigned kHosts = 500;
        for (int round = 0; round < rounds; ++round) {
            for (unsigned host = 0; host < kHosts; ++host) {
                Bytes frame(FrameSender::kFrameBytes);
                FrameSender::BuildFrame(host, (host + 1) % kHosts, frame.data());
                Process(frame);
            }
        }
    }

    static std::vector<Bytes> RecordsOf(CQueueArray& table)
    {
        std::vector<Bytes> records;
        for (LONG i = 0; i < static_cast<LONG>(table.GetCount()); ++i) {
            Bytes record(sizeof(ADDRESS_PAIR_STATISTICS));
            DWORD length = static_cast<DWORD>(record.size());
            EXPECT_TRUE(table.GetAt(i, &length, record.data()));
            records.push_back(record);
        }
        return records;
    }

    void ExpectTheSameTable(const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_EQ(m_LiveTable.Pairs.GetCount(), m_ReferenceTable.Pairs.GetCount());
        EXPECT_TRUE(RecordsOf(m_LiveTable.Pairs) == RecordsOf(m_ReferenceTable.Pairs));
    }

    CStatisticsFilterRules m_Rules;
    std::unique_ptr<CAddressPairs> m_Reference;
    std::unique_ptr<CEngineProcessingStatistics> m_Live;
    PairTable m_ReferenceTable;
    PairTable m_LiveTable;
    ULONGLONG m_Time = kT0;
};

const char* const kCaptures[] = {"ppa_http.cap", "tcpdump_pppoe.pcap", "ppa_arp.pcap", "ppa_icmp.pcap",
                                 "tcpdump_OSPFv3_broadcast_adjacency.pcap", "zeek_netbios-split-session-msg.pcap",
                                 "tcpdump_ripv1v2.pcap", "ndpi_sip.pcap", "ppa_email-troubles.pcap",
                                 "zeek_dhcp_inform.pcap"};

TEST_F(LivePairStep, EndsAsTheRecordBuildingWay)
{
    for (const char* name : kCaptures)
        ProcessCapture(name);
    ProcessLiveMix(3);
    ASSERT_GT(m_ReferenceTable.Pairs.GetCount(), 500u);
    ExpectTheSameTable("the captures and the live mix");

    // Distinct UDP conversations until the table is full; the captures' new pairs are then turned
    // away and their known ones still counted.
    for (DWORD i = 0; m_ReferenceTable.Pairs.GetCount() < PAIR_LIMIT_NETWORK; ++i) {
        const std::string client = "10.1." + std::to_string(i >> 8) + "." + std::to_string(i & 0xFF);
        Process(IPv4Frame(17, client.c_str(), "10.2.0.1", {0x30, 0x39, 0x00, 0x35, 0x00, 0x08, 0x00, 0x00}));
    }
    for (const char* name : kCaptures)
        ProcessCapture(name);
    ProcessLiveMix(1);
    EXPECT_EQ(m_LiveTable.Pairs.GetCount(), PAIR_LIMIT_NETWORK);
    ExpectTheSameTable("the captures in a full table");
}

}  // namespace
