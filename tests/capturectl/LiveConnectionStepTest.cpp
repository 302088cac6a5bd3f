// The live processing step's TCP connections and diagnosis (CEngineProcessingStatistics) analyse and
// diagnose a connection's entry where it lies in the connection store, and remember the entry of
// each TCP pair record instead of building its key and looking it up for every segment, as a file's
// load does too. They must end exactly as the way that copies leaves them (key built for every
// segment, the entry copied out, a changed latch written back): real captures, a latch raised on a
// closed connection, a pair table filled to its limit so that later connections are turned away (and
// analysed as new each time, keeping no entry in the store), and entries removed from the store
// between captures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CaptureState.h"
#include "Diagnosis.h"
#include "EngineProcessingStatistics.h"
#include "FrameFacts.h"
#include "TcpConnections.h"
#include "pairs/PairsTestSupport.h"
#include "pairs/ProfileSupport.h"
#include "support/CaptureFrames.h"
#include "support/Corpus.h"

using namespace pairs_test;

namespace {

// The tables one way of processing fills.
struct ConversationTables {
    ConversationTables()
    {
        EXPECT_TRUE(TcpIndex.Create(1000, sizeof(TCP_PAIR_KEY), sizeof(DWORD)));
        EXPECT_TRUE(TcpPairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 1024));
        EXPECT_TRUE(Events.Allocate(QUEUE_ARRAY_GROWABLE, 1024));
    }
    CBinaryHashTable TcpIndex;
    CQueueArray TcpPairs;
    CDiagnosisEvents Events;
};

// The way that copies, for one frame: the connection's key built and its entry copied out for every
// segment, the copy diagnosed and a changed latch written back into the store.
class ReferenceStep {
public:
    ReferenceStep(const CPortDefinitions* ports, const CAPTURE_FILTER_PROFILE* profile)
        : m_Tcp(ports), m_Profile(profile)
    {
        EXPECT_TRUE(CTcpConnections::CreateConnectionStore(&Store));
        EXPECT_TRUE(CTcpConnections::CreateConnectionStore(&m_TurnedAway));
    }

    void Process(const FRAME_FACTS& facts, ULONGLONG time, ULONGLONG frameBase)
    {
        CONNECTION_KEY key{};
        TCP_CONNECTION_STATE state{};
        CBinaryHashTable* store = &Store;
        const bool analysed = facts.IsIP() && facts.IPProtocol == IP_PROTOCOL_TCP &&
                              Analyse(facts, time, frameBase, &key, &state, &store);
        static const CONNECTION_KEY kNoKey{};
        TCP_CONNECTION_STATE none{};
        m_Diagnosis.DiagnoseFrame(m_Profile, {BySeverity, ByGroup}, frameBase, &EventCounter, facts.Service,
                                  facts.Packet, analysed ? &key : &kNoKey, analysed ? &state : &none, store,
                                  &Tables.Events);
        m_TurnedAway.Clear();
    }

    ConversationTables Tables;
    CBinaryHashTable Store;
    ULONGLONG EventCounter = 0;
    double BySeverity[4] = {};
    double ByGroup[3] = {};

private:
    // A connection the full table turns away is analysed in a store of its own that is emptied
    // after the frame: it keeps no entry. *store: the store the segment was analysed in.
    bool Analyse(const FRAME_FACTS& facts, ULONGLONG time, ULONGLONG frameBase, CONNECTION_KEY* key,
                 TCP_CONNECTION_STATE* state, CBinaryHashTable** store)
    {
        TCP_PAIR_KEY pairKey;
        if (!CTcpConnections::ReadTcpPairKey(facts.Packet, facts, &pairKey))
            return false;
        CSingleLock lock(Tables.TcpPairs);
        TCP_PAIR_STATISTICS* stored = nullptr;
        DWORD found = 0;
        if (Tables.TcpIndex.Lookup(&pairKey, &found))
            stored = static_cast<TCP_PAIR_STATISTICS*>(Tables.TcpPairs.LockedRecordAt(static_cast<LONG>(found)));
        TCP_PAIR_STATISTICS record;
        if (stored == nullptr) {
            if (m_Tcp.InitTcpPairRecord(facts.Packet, facts, facts.ServicePort, time, &record) == nullptr)
                return false;
            const LONG index = m_Tcp.AddTcpPairRecord(facts.Packet, &Tables.TcpIndex, &Tables.TcpPairs,
                                                      TCP_PAIR_LIMIT_NETWORK, &pairKey, &record);
            if (index >= 0)
                stored = static_cast<TCP_PAIR_STATISTICS*>(Tables.TcpPairs.LockedRecordAt(index));
        }
        if (stored == nullptr)
            *store = &m_TurnedAway;
        m_Tcp.UpdateTcpPairRecord(frameBase, facts.Service, facts.Packet, stored != nullptr ? stored : &record, time,
                                  key, state, *store, CAPTURE_STATE_CAPTURING);
        return state->Analysed == 255;
    }

    CTcpConnections m_Tcp;
    CBinaryHashTable m_TurnedAway;
    CDiagnosis m_Diagnosis;
    const CAPTURE_FILTER_PROFILE* m_Profile;
};

// The live step reads its frames as the processing gathers them: with their layers kept in the
// packet while a capture may store them, and with nothing kept otherwise (the TCP header is then read
// through the facts, and any getter works its answer out when asked).
class LiveConnectionStep : public PortsFixture, public ::testing::WithParamInterface<HeaderFactsKeep> {
protected:
    void SetUp() override
    {
        PortsFixture::SetUp();
        m_Profile.reset(NewDefaultCaptureProfile());
        m_Reference = std::make_unique<ReferenceStep>(s_Ports, m_Profile.get());
        m_Live = std::make_unique<CEngineProcessingStatistics>(nullptr, m_Profile.get());
        m_Live->SetPortDefinitions(s_Ports);
        m_Live->SetTables({nullptr, nullptr, &m_LiveTables.TcpIndex, &m_LiveTables.TcpPairs, &m_LiveTables.Events});
        m_Live->ResetCaptureStatistics(kT0);
    }

    // One frame through both ways, each on a packet of its own, the live one as the processing step
    // reads its facts.
    void Process(const Bytes& bytes, ULONGLONG time)
    {
        Frame copied(bytes, time);
        FRAME_FACTS copiedFacts;
        GatherFrameHeaders(*copied.Get(), &copiedFacts, HeaderFactsKeep::AnswersAndLayers);
        CompleteFrameFacts(FindFactsService(s_Ports, copiedFacts), &copiedFacts);
        m_Reference->Process(copiedFacts, time, m_Frames);
        Frame frame(bytes, time);
        FRAME_FACTS facts;
        GatherFrameHeaders(*frame.Get(), &facts, GetParam());
        CompleteFrameFacts(FindFactsService(s_Ports, facts), &facts);
        const int tcpResult =
            facts.IsIP() && facts.IPProtocol == IP_PROTOCOL_TCP
                ? m_Live->UpdateTcpTables(facts.Service, facts, time, m_Frames, CAPTURE_STATE_CAPTURING)
                : 0;
        m_Live->DiagnoseFrame(facts.Service, facts.Packet, m_Frames, tcpResult);
        ++m_Frames;
    }

    // Returns the number of frames read.
    size_t ProcessCapture(const std::string& path)
    {
        size_t frames = 0;
        EXPECT_TRUE(test_support::ForEachCaptureFrame(path, [&](const pcap_pkthdr& header, const u_char* bytes) {
            m_Time += 10 * kMs;
            Process(Bytes(bytes, bytes + header.caplen), m_Time);
            ++frames;
        }));
        return frames;
    }

    // Both ways remove the same entries from their stores, as the engine's ageing does.
    void RemoveClosedConnections()
    {
        const auto open = [](void*, const void* value) {
            return static_cast<const TCP_CONNECTION_STATE*>(value)->State != TCP_STATE_CLOSED ? 1 : 0;
        };
        m_Reference->Store.RemoveIf(open, nullptr);
        m_Live->GetConnectionStore().RemoveIf(open, nullptr);
    }

    static std::vector<Bytes> Records(CQueueArray& table)
    {
        std::vector<Bytes> records;
        for (LONG i = 0; i < static_cast<LONG>(table.GetCount()); ++i) {
            Bytes record(sizeof(TCP_PAIR_STATISTICS));
            DWORD length = static_cast<DWORD>(record.size());
            EXPECT_TRUE(table.GetAt(i, &length, record.data()));
            record.resize(length);
            records.push_back(record);
        }
        return records;
    }
    static std::vector<Bytes> Records(CDiagnosisEvents& table)
    {
        std::vector<Bytes> records;
        for (LONG i = 0; i < static_cast<LONG>(table.GetCount()); ++i) {
            DIAGNOSIS_EVENT event{};
            EXPECT_TRUE(table.GetAt(i, nullptr, &event));
            const auto* bytes = reinterpret_cast<const BYTE*>(&event);
            records.emplace_back(bytes, bytes + sizeof(event));
        }
        return records;
    }

    // The store's entries in the order its chains hold them.
    static std::vector<Bytes> Entries(CBinaryHashTable& store)
    {
        std::vector<Bytes> entries;
        const auto keep = [](void* context, const void* value) {
            const auto* bytes = static_cast<const BYTE*>(value);
            static_cast<std::vector<Bytes>*>(context)->emplace_back(bytes, bytes + sizeof(TCP_CONNECTION_STATE));
            return 1;
        };
        store.RemoveIf(keep, &entries);
        return entries;
    }

    void ExpectTheSameResults(const char* after)
    {
        SCOPED_TRACE(after);
        EXPECT_EQ(Records(m_LiveTables.TcpPairs), Records(m_Reference->Tables.TcpPairs));
        EXPECT_EQ(Records(m_LiveTables.Events), Records(m_Reference->Tables.Events));
        EXPECT_EQ(Entries(m_Live->GetConnectionStore()), Entries(m_Reference->Store));
        EXPECT_EQ(m_Live->GetEventCounter(), m_Reference->EventCounter);
        const NETWORK_STATISTICS& counts = m_Live->GetCaptureStatistics();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(counts.DiagnosisBySeverity[i], m_Reference->BySeverity[i]) << "severity " << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(counts.DiagnosisByGroup[i], m_Reference->ByGroup[i]) << "group " << i;
    }

    size_t ReferenceEventsOfKind(WORD kind)
    {
        size_t count = 0;
        for (const Bytes& record : Records(m_Reference->Tables.Events)) {
            DIAGNOSIS_EVENT event;
            std::memcpy(&event, record.data(), sizeof(event));
            count += event.Kind == kind ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<CAPTURE_FILTER_PROFILE, ProfileDeleter> m_Profile;
    std::unique_ptr<ReferenceStep> m_Reference;
    ConversationTables m_LiveTables;
    std::unique_ptr<CEngineProcessingStatistics> m_Live;
    ULONGLONG m_Frames = 0;
    ULONGLONG m_Time = kT0;
};

const char* const kCaptures[] = {"ppa_http.cap", "pcapplusplus_Ftp.pcap", "ppa_telnet.pcap", "suricata_irc.pcap",
                                 "ppa_email-troubles.pcap", "ndpi_nntp.pcap", "ndpi_rtsp.pcap", "zeek_pop3.pcap",
                                 "ppa_osfingerprinting.pcap", "tcpdump_bgp-4byte-asn.pcap"};

TEST_P(LiveConnectionStep, EndsAsTheWayThatCopiesEachEntry)
{
    for (const char* name : kCaptures)
        ProcessCapture((test_support::CopiedCorpus() / "files" / name).string());
    ASSERT_GT(m_Reference->Tables.TcpPairs.GetCount(), 10u);
    ASSERT_GT(m_Reference->Tables.Events.GetCount(), 10u);
    ExpectTheSameResults("the captures");

    // A connection reset after its handshake and ten segments, whose server then repeats its last
    // segment: the retransmission rate latches on a closed connection, which keeps no latch, so each
    // repeat raises the event again.
    const ULONGLONG start = m_Time;
    Process(TcpFrame(Segment(true, 0x02, 1000, 0)), start);
    Process(TcpFrame(Segment(false, 0x12, 5000, 1001)), start + kMs);
    Process(TcpFrame(Segment(true, 0x10, 1001, 5001)), start + 2 * kMs);
    for (uint32_t i = 0; i < 10; ++i)
        Process(TcpFrame(Segment(i % 2 == 0, 0x18, 2000 + i, 6000 + i, "data")), start + (3 + i) * kMs);
    Process(TcpFrame(Segment(true, 0x14, 3000, 7000)), start + 20 * kMs);
    for (int i = 0; i < 6; ++i)
        Process(TcpFrame(Segment(false, 0x10, 8000, 3000)), start + (21 + static_cast<ULONGLONG>(i)) * kMs);
    m_Time = start + 30 * kMs;
    ASSERT_GE(ReferenceEventsOfKind(DIAG_TCP_RETRANSMISSIONS), 2u);
    ExpectTheSameResults("a latch on a closed connection");

    RemoveClosedConnections();
    for (const char* name : kCaptures)
        ProcessCapture((test_support::CopiedCorpus() / "files" / name).string());
    ExpectTheSameResults("the captures again after closed connections left the store");

    // Distinct connections until the pair table is full: the captures' connections are then turned
    // away and analysed on a record of their own.
    for (DWORD i = 0; m_Reference->Tables.TcpPairs.GetCount() < TCP_PAIR_LIMIT_NETWORK; ++i) {
        const std::string client = "10.1." + std::to_string(i >> 8) + "." + std::to_string(i & 0xFF);
        Tcp syn;
        syn.Source = client.c_str();
        syn.Destination = "10.2.0.1";
        syn.SourcePort = 1024 + i % 50000;
        Process(TcpFrame(syn), m_Time += kMs);
    }
    RemoveClosedConnections();
    for (const char* name : kCaptures)
        ProcessCapture((test_support::CopiedCorpus() / "files" / name).string());
    EXPECT_EQ(m_LiveTables.TcpPairs.GetCount(), TCP_PAIR_LIMIT_NETWORK);
    ExpectTheSameResults("the captures in a full table");

    RemoveClosedConnections();
    for (const char* name : kCaptures)
        ProcessCapture((test_support::CopiedCorpus() / "files" / name).string());
    ExpectTheSameResults("the captures in a full table after closed connections left the store");
}

INSTANTIATE_TEST_SUITE_P(Gathered, LiveConnectionStep,
                         ::testing::Values(HeaderFactsKeep::AnswersAndLayers, HeaderFactsKeep::Nothing),
                         [](const ::testing::TestParamInfo<HeaderFactsKeep>& info) {
                             return info.param == HeaderFactsKeep::Nothing ? "NothingKept" : "LayersKept";
                         });

}  // namespace
