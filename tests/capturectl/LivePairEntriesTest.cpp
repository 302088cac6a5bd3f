// The live processing step counts a frame into compact entries of its address pair and TCP
// connection, which the records are filled from when somebody else locks the table. Whenever the
// records are read they must hold exactly what counting frame after frame into the records gives: a
// read between any two frames, frames of every size class and of every TCP flag, the retransmitted
// SYNs that fail a connection, more frames between two reads than an entry holds, ACK times too long
// for it, and a connection analysed anew on a record whose entry holds an ACK time average. A table
// handed back is filled at once, and a table that goes away before the step is forgotten.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AddressPairs.h"
#include "CaptureState.h"
#include "EngineProcessingStatistics.h"
#include "FrameFacts.h"
#include "StatisticsFilterRules.h"
#include "TcpConnections.h"
#include "pairs/PairsTestSupport.h"

using namespace pairs_test;

namespace {

struct Tables {
    Tables()
    {
        EXPECT_TRUE(PairIndex.Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), sizeof(DWORD)));
        EXPECT_TRUE(Pairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 1024));
        EXPECT_TRUE(TcpIndex.Create(1000, sizeof(TCP_PAIR_KEY), sizeof(DWORD)));
        EXPECT_TRUE(TcpPairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 1024));
        EXPECT_TRUE(CTcpConnections::CreateConnectionStore(&Store));
    }
    CONVERSATION_TABLES Conversations() { return {&PairIndex, &Pairs, &TcpIndex, &TcpPairs, nullptr}; }

    CBinaryHashTable PairIndex;
    CQueueArray Pairs;
    CBinaryHashTable TcpIndex;
    CQueueArray TcpPairs;
    CBinaryHashTable Store;  // the reference's connection store
};

template <typename Record>
std::vector<Bytes> RecordsOf(CQueueArray& table)
{
    std::vector<Bytes> records;
    for (LONG i = 0; i < static_cast<LONG>(table.GetCount()); ++i) {
        Bytes record(sizeof(Record));
        DWORD length = static_cast<DWORD>(record.size());
        EXPECT_TRUE(table.GetAt(i, &length, record.data()));
        records.push_back(record);
    }
    return records;
}

class LivePairEntries : public PortsFixture {
protected:
    void SetUp() override
    {
        PortsFixture::SetUp();
        m_Pairs = std::make_unique<CAddressPairs>(s_Ports, &m_Rules.GetFilter());
        m_Tcp = std::make_unique<CTcpConnections>(s_Ports);
        m_Live = std::make_unique<CEngineProcessingStatistics>(nullptr, nullptr);
        m_Live->SetPortDefinitions(s_Ports);
        m_Live->SetTables(m_LiveTables.Conversations());
    }
    void TearDown() override
    {
        m_Live.reset();
        PortsFixture::TearDown();
    }

    // One frame through both ways; the live step's frames of a run hold its tables.
    void Process(const Bytes& bytes, ULONGLONG time)
    {
        Frame frame(bytes, time);
        FRAME_FACTS facts;
        GatherFrameHeaders(*frame.Get(), &facts, HeaderFactsKeep::AnswersAndLayers);
        CompleteFrameFacts(FindFactsService(s_Ports, facts), &facts);
        ReferencePair(frame.Get(), time);
        if (facts.IsIP() && facts.IPProtocol == IP_PROTOCOL_TCP)
            ReferenceConnection(facts, time);
        m_Live->UpdatePairTables(facts.Service, facts, time);
        if (facts.IsIP() && facts.IPProtocol == IP_PROTOCOL_TCP)
            m_Live->UpdateTcpTables(facts.Service, facts, time, m_Frames, CAPTURE_STATE_CAPTURING);
        ++m_Frames;
    }

    // The record built from the packet, looked up, counted and written back.
    void ReferencePair(CPacket* packet, ULONGLONG time)
    {
        ADDRESS_PAIR_STATISTICS record;
        if (m_Pairs->InitPairRecord(packet, time, &record, FALSE) == nullptr)
            return;
        PAIR_KEY key;
        CSingleLock lock(m_Reference.Pairs);
        LONG index = m_Pairs->FindPairRecord(&m_Reference.PairIndex, &m_Reference.Pairs, &key, &record);
        if (index < 0) {
            record.PortCategory = m_Pairs->ClassifyPairPort(&record, &record.ThreatLevel);
            index = m_Pairs->AddPairRecord(packet, &m_Reference.PairIndex, &m_Reference.Pairs, PAIR_LIMIT_NETWORK,
                                           &key, &record);
            if (index < 0)
                return;
        }
        m_Pairs->UpdatePairRecord(packet, &record, time);
        ASSERT_TRUE(m_Reference.Pairs.SetAt(index, sizeof(record), &record));
    }

    // The connection's record analysed in place, its store entry copied out and back.
    void ReferenceConnection(const FRAME_FACTS& facts, ULONGLONG time)
    {
        TCP_PAIR_KEY key;
        if (!CTcpConnections::ReadTcpPairKey(facts.Packet, facts, &key))
            return;
        CSingleLock lock(m_Reference.TcpPairs);
        DWORD found = 0;
        TCP_PAIR_STATISTICS* stored = nullptr;
        if (m_Reference.TcpIndex.Lookup(&key, &found))
            stored = static_cast<TCP_PAIR_STATISTICS*>(m_Reference.TcpPairs.LockedRecordAt(static_cast<LONG>(found)));
        if (stored == nullptr) {
            TCP_PAIR_STATISTICS record;
            ASSERT_NE(m_Tcp->InitTcpPairRecord(facts.Packet, facts, facts.ServicePort, time, &record), nullptr);
            const LONG index = m_Tcp->AddTcpPairRecord(facts.Packet, &m_Reference.TcpIndex, &m_Reference.TcpPairs,
                                                       TCP_PAIR_LIMIT_NETWORK, &key, &record);
            ASSERT_GE(index, 0);
            stored = static_cast<TCP_PAIR_STATISTICS*>(m_Reference.TcpPairs.LockedRecordAt(index));
        }
        CONNECTION_KEY connection{};
        TCP_CONNECTION_STATE state{};
        m_Tcp->UpdateTcpPairRecord(m_Frames, facts.Service, facts.Packet, stored, time, &connection, &state,
                                   &m_Reference.Store, CAPTURE_STATE_CAPTURING);
    }

    // Both ways forget every connection's state, as a new capture does.
    void ClearConnectionStores()
    {
        m_Reference.Store.Clear();
        m_Live->GetConnectionStore().Clear();
    }

    void ExpectTheSameRecords(const std::string& when)
    {
        SCOPED_TRACE(when);
        ASSERT_EQ(m_LiveTables.Pairs.GetCount(), m_Reference.Pairs.GetCount());
        ASSERT_EQ(m_LiveTables.TcpPairs.GetCount(), m_Reference.TcpPairs.GetCount());
        EXPECT_TRUE(RecordsOf<ADDRESS_PAIR_STATISTICS>(m_LiveTables.Pairs) ==
                    RecordsOf<ADDRESS_PAIR_STATISTICS>(m_Reference.Pairs));
        EXPECT_TRUE(RecordsOf<TCP_PAIR_STATISTICS>(m_LiveTables.TcpPairs) ==
                    RecordsOf<TCP_PAIR_STATISTICS>(m_Reference.TcpPairs));
    }

    CStatisticsFilterRules m_Rules;
    std::unique_ptr<CAddressPairs> m_Pairs;
    std::unique_ptr<CTcpConnections> m_Tcp;
    Tables m_Reference;
    Tables m_LiveTables;
    std::unique_ptr<CEngineProcessingStatistics> m_Live;
    ULONGLONG m_Frames = 0;
};

// A connection's life, its segments of every size class: an unanswered SYN sent three times (the
// second repeat fails the connection), then a handshake, data both ways, a FIN and a RST.
std::vector<Bytes> AConnectionsLife()
{
    std::vector<Bytes> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(TcpFrame(Segment(true, 0x02, 1000, 0)));
    frames.push_back(TcpFrame(Segment(false, 0x12, 5000, 1001)));
    frames.push_back(TcpFrame(Segment(true, 0x10, 1001, 5001)));
    const size_t sizes[] = {0, 40, 150, 300, 700, 1200, 1500, 10, 1500, 700};
    uint32_t seq = 1001;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        frames.push_back(TcpFrame(Segment(i % 3 != 0, 0x18, seq, 5001 + static_cast<uint32_t>(i), std::string(sizes[i], 'x'))));
        seq += static_cast<uint32_t>(sizes[i]);
    }
    frames.push_back(TcpFrame(Segment(true, 0x11, seq, 6000)));
    frames.push_back(TcpFrame(Segment(false, 0x14, 6000, seq + 1)));
    return frames;
}

TEST_F(LivePairEntries, AReadBetweenAnyTwoFramesSeesEveryFrame)
{
    ULONGLONG time = kT0;
    const std::vector<Bytes> life = AConnectionsLife();
    for (size_t i = 0; i < life.size(); ++i) {
        Process(life[i], time += kMs);
        ExpectTheSameRecords("after frame " + std::to_string(i));
    }
    // The same again with reads only at the end, the step's frames in runs that hold the tables.
    m_Live->BeginRun();
    for (const Bytes& frame : life)
        Process(frame, time += kMs);
    m_Live->EndRun();
    ExpectTheSameRecords("after a run");
}

TEST_F(LivePairEntries, MoreFramesThanAnEntryHoldsAndAckTimesTooLongForIt)
{
    // 80,000 segments between two reads, of two sizes, nine in ten from the client, the server's
    // acknowledged by the client: an entry's counts fold into the record as they would pass 16 bits.
    // A gap of ten minutes gives an ACK time too long for an entry's 32 bits.
    ULONGLONG time = kT0;
    m_Live->BeginRun();
    for (uint32_t i = 0; i < 80000; ++i) {
        const bool client = i % 10 != 0;
        Process(TcpFrame(Segment(client, 0x10, 1000 + i, 5000 + i, std::string(i % 5 == 0 ? 1200 : 0, 'x'))), time);
        time += i == 40000 ? 6000000000ULL : kMs;
    }
    m_Live->EndRun();
    ExpectTheSameRecords("after 80,000 segments");
}

TEST_F(LivePairEntries, AConnectionAnalysedAnewKeepsItsRecordsAverageAckTime)
{
    // The ACK times of both sides give averages; a store that forgets the connection analyses its
    // next segment as a new connection's, which counts an acknowledgement of Address1 without a time,
    // so the average stays what the last time made it.
    ULONGLONG time = kT0;
    for (int round = 0; round < 2; ++round) {
        for (uint32_t i = 0; i < 6; ++i)
            Process(TcpFrame(Segment(i % 2 == 0, 0x10, 1000 + i, 5000 + i)), time += (i + 1) * kMs);
        ClearConnectionStores();
        Process(TcpFrame(Segment(true, 0x10, 2000, 6000)), time += kMs);
        Process(TcpFrame(Segment(false, 0x10, 6000, 2000)), time += 3 * kMs);
        ExpectTheSameRecords("round " + std::to_string(round));
    }
}

TEST_F(LivePairEntries, ATableHandedBackIsFilledAndATableGoneIsForgotten)
{
    auto first = std::make_unique<Tables>();
    auto second = std::make_unique<Tables>();
    auto step = std::make_unique<CEngineProcessingStatistics>(nullptr, nullptr);
    step->SetTables(first->Conversations());
    const Bytes bytes = TcpFrame(Segment(true, 0x10, 1000, 5000));
    Frame frame(bytes, kT0);
    FRAME_FACTS facts;
    GatherFrameHeaders(*frame.Get(), &facts, HeaderFactsKeep::AnswersAndLayers);
    CompleteFrameFacts(FindFactsService(s_Ports, facts), &facts);
    const auto count = [&] {
        step->UpdatePairTables(facts.Service, facts, kT0);
        step->UpdateTcpTables(facts.Service, facts, kT0, 0, CAPTURE_STATE_IDLE);
    };
    count();

    // Handed back, its records hold the frame as they lie, without a lock that fills them.
    step->SetTables(second->Conversations());
    const auto* pair = static_cast<const ADDRESS_PAIR_STATISTICS*>(first->Pairs.LockedRecordAt(0));
    const auto* connection = static_cast<const TCP_PAIR_STATISTICS*>(first->TcpPairs.LockedRecordAt(0));
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(pair->Total.Packets, 1.0);
    EXPECT_EQ(connection->FromAddress1.Packets, 1.0);
    first.reset();

    // Tables that go away with counts pending leave the step nothing to touch when it goes.
    count();
    second.reset();
    step.reset();
}

}  // namespace
