// The TCP table and the segment analysis: states, repeats, ACK times, requests, replies, windows.

#include "CodeNames.h"
#include "PairsTestSupport.h"
#include "TcpConnections.h"
#include "support/CaptureFrames.h"
#include "support/Corpus.h"

using namespace pairs_test;

namespace {

class TcpTracking : public PortsFixture {
protected:
    void SetUp() override
    {
        PortsFixture::SetUp();
        ASSERT_TRUE(m_Table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 64));
        ASSERT_TRUE(m_Index.Create(1000, sizeof(TCP_PAIR_KEY), sizeof(DWORD)));
        ASSERT_TRUE(CTcpConnections::CreateConnectionStore(&m_Store));
    }

    // The processing thread's order for one frame; the state the diagnosis would get.
    TCP_CONNECTION_STATE Process(const Bytes& bytes, ULONGLONG time, DWORD limit = static_cast<DWORD>(-1),
                                 int captureState = 0)
    {
        Frame frame(bytes, time);
        TCP_CONNECTION_STATE state{};
        TCP_PAIR_STATISTICS record;
        if (m_Tracker.InitTcpPairRecord(frame.Get(), time, &record) == nullptr)
            return state;
        TCP_PAIR_KEY key;
        LONG index = m_Tracker.FindTcpPairRecord(&m_Index, &m_Table, &key, &record);
        if (index < 0)
            index = m_Tracker.AddTcpPairRecord(frame.Get(), &m_Index, &m_Table, limit, &key, &record);
        const int service = s_Ports->FindService(static_cast<UINT>(frame->GetSourcePort()),
                                                 static_cast<UINT>(frame->GetDestinationPort()), 6);
        m_Tracker.UpdateTcpPairRecord(m_Frames++, service, frame.Get(), &record, time, &m_Key, &state, &m_Store,
                                      captureState);
        if (index >= 0)
            m_Table.SetAt(index, sizeof(record), &record);
        return state;
    }

    TCP_PAIR_STATISTICS Record(LONG index = 0)
    {
        TCP_PAIR_STATISTICS record{};
        DWORD length = sizeof(record);
        EXPECT_TRUE(m_Table.GetAt(index, &length, &record));
        return record;
    }

    CTcpConnections m_Tracker{s_Ports};
    CQueueArray m_Table;
    CBinaryHashTable m_Index;
    CBinaryHashTable m_Store;
    CONNECTION_KEY m_Key{};
    ULONGLONG m_Frames = 0;
};

Tcp Client(unsigned flags, uint32_t seq = 1000, uint32_t ack = 0)
{
    return Segment(true, flags, seq, ack);
}

Tcp Server(unsigned flags, uint32_t seq = 5000, uint32_t ack = 1001)
{
    return Segment(false, flags, seq, ack);
}

TEST_F(TcpTracking, HandshakeGivesSynSentThenAcknowledgedThenEstablished)
{
    EXPECT_EQ(Process(TcpFrame(Client(0x02)), kT0).State, TCP_STATE_SYN_SENT);
    EXPECT_EQ(Process(TcpFrame(Server(0x12)), kT0 + 10 * kMs).State, TCP_STATE_SYN_ACKNOWLEDGED);
    EXPECT_EQ(Process(TcpFrame(Client(0x10, 1001, 5001)), kT0 + 20 * kMs).State, TCP_STATE_ESTABLISHED);

    ASSERT_EQ(m_Table.GetCount(), 1u);
    const TCP_PAIR_STATISTICS record = Record();
    const BYTE client[4] = {10, 0, 0, 1};
    EXPECT_EQ(std::memcmp(record.Address1, client, 4), 0);
    EXPECT_EQ(record.Port1, 1025u);
    EXPECT_EQ(record.ConnectionState, TCP_STATE_ESTABLISHED);
    EXPECT_STREQ(GetTCPConnectionStateName(record.ConnectionState), "ESTABLISHED");
    EXPECT_EQ(record.Total.Packets, 3.0);
    EXPECT_EQ(record.FromAddress1.Packets, 2.0);
    EXPECT_EQ(record.FromAddress2.Packets, 1.0);
    EXPECT_EQ(record.Syn.Packets, 2.0);
    EXPECT_EQ(record.FirstSeen2, kT0 + 10 * kMs);
    EXPECT_EQ(record.Detail, 80);
    EXPECT_EQ(std::string(record.Name).rfind("IP TCP", 0), 0u) << record.Name;
}

TEST_F(TcpTracking, ThreeUnansweredSynsFail)
{
    for (int i = 0; i < 3; ++i)
        Process(TcpFrame(Client(0x02)), kT0 + static_cast<ULONGLONG>(i) * 3000 * kMs);
    const TCP_PAIR_STATISTICS record = Record();
    EXPECT_EQ(record.Retransmissions1, 2.0);
    EXPECT_EQ(record.ConnectionState, TCP_STATE_FAILED);
    EXPECT_STREQ(GetTCPConnectionStateName(record.ConnectionState), "FAILED");
}

TEST_F(TcpTracking, RepeatChangesNeitherFramesNorStateNorRequest)
{
    Process(TcpFrame(Client(0x10, 1, 1)), kT0);
    Tcp data = Client(0x18, 1, 1);
    data.Data = "GET / HTTP/1.0\r\n\r\n";
    const TCP_CONNECTION_STATE first = Process(TcpFrame(data), kT0 + kMs);
    const TCP_CONNECTION_STATE repeat = Process(TcpFrame(data), kT0 + 2 * kMs);
    EXPECT_EQ(repeat.Retransmission, 1);
    EXPECT_EQ(repeat.Frames, first.Frames);
    EXPECT_EQ(repeat.State, first.State);
    EXPECT_EQ(repeat.RequestPacket, first.RequestPacket);
    EXPECT_EQ(Record().Retransmissions1, 1.0);
}

TEST_F(TcpTracking, MidStreamAckEstablishesPushAckDoesNot)
{
    EXPECT_EQ(Process(TcpFrame(Client(0x10, 7, 7)), kT0).State, TCP_STATE_ESTABLISHED);
    Tcp other = Client(0x18, 7, 7);
    other.SourcePort = 2000;
    other.Data = "x";
    EXPECT_EQ(Process(TcpFrame(other), kT0).State, TCP_STATE_SYN_SENT);
    other.Flags = 0x10;
    other.Seq = 8;
    EXPECT_EQ(Process(TcpFrame(other), kT0 + kMs).State, TCP_STATE_ESTABLISHED);
}

TEST_F(TcpTracking, ResetAnsweringSynFailsLaterResetCloses)
{
    Process(TcpFrame(Client(0x02)), kT0);
    EXPECT_EQ(Process(TcpFrame(Server(0x14, 0, 1001)), kT0 + kMs).State, TCP_STATE_FAILED);

    Tcp other = Client(0x10, 5, 5);
    other.SourcePort = 3000;
    Process(TcpFrame(other), kT0);
    other.Flags = 0x04;
    other.Seq = 6;
    EXPECT_EQ(Process(TcpFrame(other), kT0 + kMs).State, TCP_STATE_CLOSED);
}

TEST_F(TcpTracking, RequestAnsweredByReplyThenCleared)
{
    Process(TcpFrame(Client(0x10, 1, 1)), kT0);
    Tcp request = Client(0x18, 1, 1);
    request.Data = "GET /index.html HTTP/1.0\r\n\r\n";
    const TCP_CONNECTION_STATE asked = Process(TcpFrame(request), kT0 + kMs);
    EXPECT_EQ(asked.RequestPacket, 2u);
    Tcp reply = Server(0x18, 1, 1 + static_cast<uint32_t>(request.Data.size()));
    reply.Data = "HTTP/1.0 200 OK\r\n\r\n";
    const TCP_CONNECTION_STATE answered = Process(TcpFrame(reply), kT0 + 50 * kMs);
    EXPECT_EQ(answered.AnsweredRequestPacket, 2u);
    EXPECT_EQ(answered.AnsweredRequestTime, kT0 + kMs);
    // A connection first seen established counts its first segment as the pending data request.
    EXPECT_EQ(answered.AnsweredDataPacket, 1u);
    reply.Seq += 10;
    const TCP_CONNECTION_STATE next = Process(TcpFrame(reply), kT0 + 60 * kMs);
    EXPECT_EQ(next.AnsweredRequestPacket, 0u);
    EXPECT_EQ(next.AnsweredDataPacket, 0u);
}

TEST_F(TcpTracking, ZeroWindowPeriodStartsAndEnds)
{
    Process(TcpFrame(Client(0x10, 1, 1)), kT0);
    Tcp zero = Server(0x10, 1, 1);
    zero.Window = 0;
    const TCP_CONNECTION_STATE held = Process(TcpFrame(zero), kT0 + kMs);
    EXPECT_EQ(held.ZeroWindowTime, kT0 + kMs);
    EXPECT_EQ(held.ZeroWindowPacket, 2u);
    Tcp open = Server(0x10, 2, 1);
    open.Window = 1000;
    EXPECT_EQ(Process(TcpFrame(open), kT0 + 2 * kMs).ZeroWindowTime, 0u);
}

TEST_F(TcpTracking, AckTimesAverageOverAnsweringSegmentsAndIgnoreBackwardTime)
{
    Process(TcpFrame(Client(0x02)), kT0);
    Process(TcpFrame(Server(0x12)), kT0 + 100 * kMs);      // answers: count 1, no time yet
    Process(TcpFrame(Client(0x10, 1001, 5001)), kT0 + 300 * kMs);
    Process(TcpFrame(Server(0x10, 5001, 1001)), kT0 + 400 * kMs);  // answers again, 100 ms later
    TCP_PAIR_STATISTICS record = Record();
    EXPECT_EQ(record.AckCount2, 2u);
    EXPECT_EQ(record.AckTimeSum2, 100 * kMs);
    EXPECT_EQ(record.AverageAckTime2, 50 * kMs);
    EXPECT_EQ(record.AckCount1, 1u);
    // A clock that steps back adds nothing rather than a wrapped difference.
    Process(TcpFrame(Client(0x10, 1001, 5002)), kT0 + 50 * kMs);
    record = Record();
    EXPECT_EQ(record.AckCount1, 2u);
    EXPECT_EQ(record.AckTimeSum1, 0u);
}

TEST_F(TcpTracking, FullTableStillAnalysesTheConnection)
{
    const TCP_CONNECTION_STATE state = Process(TcpFrame(Client(0x02)), kT0, 0);
    EXPECT_EQ(m_Table.GetCount(), 0u);
    EXPECT_EQ(state.Analysed, 255);
    TCP_CONNECTION_STATE stored{};
    EXPECT_TRUE(m_Store.Lookup(&m_Key, &stored));
}

TEST_F(TcpTracking, IPv6ConnectionSharesOneRecord)
{
    auto frame = [](const BYTE* source, const BYTE* destination, unsigned sport, unsigned dport, unsigned flags) {
        Bytes bytes;
        EthernetHeader(bytes, -1, 0x86DD);
        Tcp t;
        t.SourcePort = sport;
        t.DestinationPort = dport;
        t.Flags = flags;
        const Bytes segment = TcpSegment(t);
        bytes.insert(bytes.end(), {0x60, 0, 0, 0});
        Put16(bytes, static_cast<unsigned>(segment.size()));
        bytes.insert(bytes.end(), {6, 64});
        bytes.insert(bytes.end(), source, source + 16);
        bytes.insert(bytes.end(), destination, destination + 16);
        bytes.insert(bytes.end(), segment.begin(), segment.end());
        return bytes;
    };
    const BYTE a[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    const BYTE b[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    Process(frame(a, b, 40000, 80, 0x02), kT0);
    Process(frame(b, a, 80, 40000, 0x12), kT0 + kMs);
    ASSERT_EQ(m_Table.GetCount(), 1u);
    const TCP_PAIR_STATISTICS record = Record();
    EXPECT_EQ(record.ConnectionState, TCP_STATE_SYN_ACKNOWLEDGED);
    EXPECT_EQ(std::memcmp(record.Address1, a, 16), 0);
    EXPECT_EQ(std::string(record.Name).rfind("IPv6 TCP", 0), 0u) << record.Name;
}

// Every prefix of hand-made segments: nothing is read beyond the captured bytes (the sanitizer
// watches), and a short header is never analysed.
TEST_F(TcpTracking, TruncatedSegmentsAreReadWithinTheirBytes)
{
    Tcp data = Client(0x18, 9, 9);
    data.Data = "PASS secret\r\n";
    for (const Bytes& whole : {TcpFrame(Client(0x02)), TcpFrame(Server(0x12)), TcpFrame(data)}) {
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
            Frame frame(whole, kT0, cut);
            TCP_PAIR_STATISTICS record;
            TCP_CONNECTION_STATE state{};
            if (m_Tracker.InitTcpPairRecord(frame.Get(), kT0, &record) == nullptr)
                continue;
            m_Tracker.UpdateTcpPairRecord(0, -1, frame.Get(), &record, kT0, &m_Key, &state, &m_Store, 0);
            if (cut < 14 + 20 + 16) {
                EXPECT_EQ(state.Analysed, 0) << cut;
            }
        }
    }
}

// Real captures through the tracker in the processing thread's order.
TEST_F(TcpTracking, CorpusCapturesRunThroughTheTracker)
{
    size_t analysed = 0;
    for (const char* name : {"ppa_http.cap", "pcapplusplus_Ftp.pcap", "ppa_telnet.pcap", "suricata_irc.pcap",
                             "ppa_email-troubles.pcap", "tcpdump_bgp-rt-prefix.pcap"}) {
        const std::string path = (test_support::CopiedCorpus() / "files" / name).string();
        ASSERT_TRUE(test_support::ForEachCaptureFrame(path, [&](const pcap_pkthdr& header, const u_char* bytes) {
            const Bytes frame(bytes, bytes + header.caplen);
            const ULONGLONG time = kT0 + static_cast<ULONGLONG>(header.ts.tv_sec) * 10000000ULL +
                                   static_cast<ULONGLONG>(header.ts.tv_usec) * 10;
            if (Process(frame, time).Analysed == 255)
                ++analysed;
        }));
    }
    EXPECT_GT(analysed, 100u);
    for (LONG i = 0; i < static_cast<LONG>(m_Table.GetCount()); ++i) {
        const TCP_PAIR_STATISTICS record = Record(i);
        EXPECT_EQ(record.Total.Packets, record.FromAddress1.Packets + record.FromAddress2.Packets);
    }
}

}  // namespace
