// Diagnosis events: network-layer kinds in order, ICMP codes, HTTP, FTP and POP3 replies, slow
// connects and replies with their values, counters by severity and group, truncated frames.
#include <algorithm>

#include "CaptureFilterProfile.h"
#include "Diagnosis.h"
#include "PairsTestSupport.h"
#include "TcpConnections.h"
#include "ProfileSupport.h"
#include "support/TestNames.h"

using namespace pairs_test;

namespace {

class DiagnosisFixture : public PortsFixture {
protected:
    void SetUp() override
    {
        PortsFixture::SetUp();
        m_Profile.reset(NewDefaultCaptureProfile());
        ASSERT_TRUE(m_Events.Allocate(3000, 0));
        ASSERT_TRUE(CTcpConnections::CreateConnectionStore(&m_Store));
        ASSERT_TRUE(m_Table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 64));
        ASSERT_TRUE(m_Index.Create(1000, sizeof(TCP_PAIR_KEY), sizeof(DWORD)));
    }

    // The processing thread: TCP analysis, then diagnosis of the stored frame.
    void Diagnose(const Bytes& bytes, ULONGLONG time, size_t captured = SIZE_MAX)
    {
        Frame frame(bytes, time, captured);
        TCP_CONNECTION_STATE state{};
        int service = -1;
        if ((frame->GetIPProtocol() == 6 || frame->GetIPProtocol() == 17) && frame->GetSourcePort() >= 0 &&
            frame->GetDestinationPort() >= 0)
            service = s_Ports->FindService(static_cast<UINT>(frame->GetSourcePort()),
                                           static_cast<UINT>(frame->GetDestinationPort()), frame->GetIPProtocol());
        TCP_PAIR_STATISTICS record;
        if (m_Tracker.InitTcpPairRecord(frame.Get(), time, &record) != nullptr) {
            TCP_PAIR_KEY key;
            LONG index = m_Tracker.FindTcpPairRecord(&m_Index, &m_Table, &key, &record);
            if (index < 0)
                index = m_Tracker.AddTcpPairRecord(frame.Get(), &m_Index, &m_Table, 5000, &key, &record);
            m_Tracker.UpdateTcpPairRecord(m_Frames, service, frame.Get(), &record, time, &m_Key, &state, &m_Store, 0);
            if (index >= 0)
                m_Table.SetAt(index, sizeof(record), &record);
        }
        m_Diagnosis.DiagnoseFrame(m_Profile.get(), Counters(), m_Frames, &m_EventCounter, service, frame.Get(), &m_Key,
                                  &state, &m_Store, &m_Events);
        ++m_Frames;
    }

    DIAGNOSIS_COUNTERS Counters() { return {m_BySeverity, m_ByGroup}; }

    // Forgets every connection, event and count, as a new capture does.
    void StartAfresh()
    {
        m_Events.Reset();
        m_Table.Reset();
        m_Index.Clear();
        m_Store.Clear();
        m_Key = {};
        m_EventCounter = 0;
        m_Frames = 0;
        std::fill(std::begin(m_BySeverity), std::end(m_BySeverity), 0.0);
        std::fill(std::begin(m_ByGroup), std::end(m_ByGroup), 0.0);
    }

    std::vector<DIAGNOSIS_EVENT> Events()
    {
        std::vector<DIAGNOSIS_EVENT> out;
        for (LONG i = 0; i < static_cast<LONG>(m_Events.GetCount()); ++i) {
            DIAGNOSIS_EVENT event{};
            DWORD length = sizeof(event);
            m_Events.GetAt(i, &length, &event);
            out.push_back(event);
        }
        return out;
    }

    // The application-layer events only: the transport tests (slow ACK) see the same segments.
    std::vector<DIAGNOSIS_EVENT> ApplicationEvents()
    {
        std::vector<DIAGNOSIS_EVENT> out;
        for (const DIAGNOSIS_EVENT& event : Events())
            if (event.Group == DIAGNOSIS_GROUP_APPLICATION)
                out.push_back(event);
        return out;
    }

    std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        for (const DIAGNOSIS_EVENT& event : Events())
            kinds.push_back(event.Kind);
        return kinds;
    }

    std::unique_ptr<CAPTURE_FILTER_PROFILE, ProfileDeleter> m_Profile;
    CDiagnosis m_Diagnosis;
    CTcpConnections m_Tracker{s_Ports};
    CDiagnosisEvents m_Events;
    CQueueArray m_Table;
    CBinaryHashTable m_Index;
    CBinaryHashTable m_Store;
    CONNECTION_KEY m_Key{};
    ULONGLONG m_EventCounter = 0;
    ULONGLONG m_Frames = 0;
    double m_BySeverity[4] = {};
    double m_ByGroup[3] = {};
};

TEST_F(DiagnosisFixture, ZeroAddressWithTtlOneRaisesBothInOrder)
{
    Diagnose(IPv4Frame(17, "10.0.0.1", "0.0.0.0", {0, 68, 0, 67, 0, 8, 0, 0}, 1), kT0);
    const std::vector<DIAGNOSIS_EVENT> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, DIAG_IPV4_ZERO_ADDRESS);
    EXPECT_EQ(events[1].Kind, DIAG_IPV4_TTL_LOW);
    EXPECT_EQ(events[0].Sequence, 1u);
    EXPECT_EQ(events[1].Sequence, 2u);
    EXPECT_EQ(events[0].Group, DIAGNOSIS_GROUP_NETWORK);
    EXPECT_EQ(events[0].Packet, 1u);
    EXPECT_EQ(events[0].SourcePort, 68u);
    EXPECT_EQ(events[0].IPProtocol, 17u);
    // Both default to the notice severity.
    EXPECT_EQ(m_BySeverity[1], 2.0);
    EXPECT_EQ(m_ByGroup[2], 2.0);
}

struct IcmpCase {
    unsigned Type;
    unsigned Code;
    std::vector<int> Kinds;
};

class DiagnosisIcmp : public DiagnosisFixture, public ::testing::WithParamInterface<IcmpCase> {};

TEST_P(DiagnosisIcmp, RaisesTheKindOfTypeAndCode)
{
    Diagnose(IcmpFrame(GetParam().Type, GetParam().Code), kT0);
    EXPECT_EQ(Kinds(), GetParam().Kinds);
}

INSTANTIATE_TEST_SUITE_P(Table, DiagnosisIcmp,
                         ::testing::Values(IcmpCase{3, 3, {DIAG_ICMP_PORT_UNREACHABLE}},
                                           IcmpCase{3, 10, {DIAG_ICMP_HOST_PROHIBITED}}, IcmpCase{3, 5, {}},
                                           IcmpCase{11, 0, {DIAG_ICMP_TIME_EXCEEDED}},
                                           IcmpCase{12, 1, {DIAG_ICMP_PARAMETER_PROBLEM}},
                                           IcmpCase{5, 0, {}}, IcmpCase{8, 0, {}}),
                         [](const ::testing::TestParamInfo<IcmpCase>& info) {
                             return "type_" + std::to_string(info.param.Type) + "_code_" + std::to_string(info.param.Code);
                         });

TEST_F(DiagnosisFixture, BadIPv4ChecksumRaisedZeroChecksumIgnored)
{
    Bytes frame = IcmpFrame(8, 0);
    frame[14 + 10] ^= 0x55;
    Diagnose(frame, kT0);
    EXPECT_EQ(Kinds(), std::vector<int>{DIAG_IPV4_CHECKSUM});
    frame[14 + 10] = 0;
    frame[14 + 11] = 0;
    Diagnose(frame, kT0);
    EXPECT_EQ(Kinds(), std::vector<int>{DIAG_IPV4_CHECKSUM});
}

Tcp FromServer(unsigned port, const std::string& data, uint32_t seq = 5000)
{
    Tcp t;
    t.Source = "10.0.0.2";
    t.Destination = "10.0.0.1";
    t.SourcePort = port;
    t.DestinationPort = 1025;
    t.Flags = 0x18;
    t.Seq = seq;
    t.Ack = 1;
    t.Data = data;
    return t;
}

struct ReplyCase {
    unsigned Port;
    std::string Data;
    std::vector<int> Kinds;
};

class DiagnosisReplies : public DiagnosisFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(DiagnosisReplies, ErrorRepliesOfTheirService)
{
    Diagnose(TcpFrame(FromServer(GetParam().Port, GetParam().Data)), kT0);
    EXPECT_EQ(Kinds(), GetParam().Kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiagnosisReplies,
    ::testing::Values(ReplyCase{80, "HTTP/1.1 404 Not Found\r\n", {}},
                      ReplyCase{80, "HTTP/1.1 503 Service Unavailable\r\n", {DIAG_HTTP_503}},
                      ReplyCase{8080, "HTTP/1.1 401 Unauthorized\r\n", {DIAG_HTTP_401}},
                      // A status of more than three digits is read as its first three.
                      ReplyCase{80, "HTTP/1.1 50399999999999999999999 x\r\n", {DIAG_HTTP_503}},
                      ReplyCase{80, "HTTP/1.1 503 Service Unavailable", {}},
                      ReplyCase{21, "530 Login incorrect.\r\n", {DIAG_FTP_ERROR}},
                      ReplyCase{21, "530 Login incorrect.", {}},
                      ReplyCase{21, "226 Transfer complete.\r\n", {}},
                      ReplyCase{25, "550 No such user\r\n", {DIAG_SMTP_ERROR}},
                      ReplyCase{110, "-ERR", {}},
                      ReplyCase{110, "-ERR invalid password\r\n", {DIAG_POP3_ERROR}}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) {
        return "port_" + std::to_string(info.param.Port) + "_" + test_support::TestName(info.param.Data);
    });

TEST_F(DiagnosisFixture, Http503CountsAsCritical)
{
    Diagnose(TcpFrame(FromServer(80, "HTTP/1.0 503 Busy\r\n")), kT0);
    EXPECT_EQ(m_BySeverity[3], 1.0);
    EXPECT_EQ(m_ByGroup[0], 1.0);
}

TEST_F(DiagnosisFixture, SlowHttpConnectReportsGapAndSyn)
{
    Tcp syn;
    syn.Flags = 0x02;
    Diagnose(TcpFrame(syn), kT0);
    Tcp synAck = FromServer(80, "");
    synAck.Flags = 0x12;
    Diagnose(TcpFrame(synAck), kT0 + 1500 * kMs);
    const std::vector<DIAGNOSIS_EVENT> events = ApplicationEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, 12);
    EXPECT_EQ(events[0].Value, 1500.0);
    EXPECT_EQ(events[0].RelatedPacket, 1u);
}

TEST_F(DiagnosisFixture, QuickHttpConnectRaisesNothing)
{
    Tcp syn;
    syn.Flags = 0x02;
    Diagnose(TcpFrame(syn), kT0);
    Tcp synAck = FromServer(80, "");
    synAck.Flags = 0x12;
    Diagnose(TcpFrame(synAck), kT0 + 900 * kMs);
    EXPECT_TRUE(ApplicationEvents().empty());
}

TEST_F(DiagnosisFixture, SlowReplyReportsTheReplyTimeItTested)
{
    // POP3 (kind 28) tests the reply time R and reports it.
    Tcp syn;
    syn.DestinationPort = 110;
    syn.Flags = 0x02;
    Diagnose(TcpFrame(syn), kT0);
    Tcp synAck = FromServer(110, "");
    synAck.Flags = 0x12;
    Diagnose(TcpFrame(synAck), kT0 + 10 * kMs);
    Tcp request = syn;
    request.Flags = 0x18;
    request.Seq = 1001;
    request.Ack = 5001;
    request.Data = "USER joe\r\n";
    Diagnose(TcpFrame(request), kT0 + 20 * kMs);
    Diagnose(TcpFrame(FromServer(110, "+OK\r\n", 5001)), kT0 + 420 * kMs);
    const std::vector<DIAGNOSIS_EVENT> events = ApplicationEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, 28);
    EXPECT_EQ(events[0].Value, 400.0);
    EXPECT_EQ(events[0].RelatedPacket, 3u);
}

TEST_F(DiagnosisFixture, ZeroWindowHeldTooLongRaisedOnceThenRearmed)
{
    Tcp ack;
    ack.Flags = 0x10;
    ack.DestinationPort = 5555;
    ack.SourcePort = 5556;
    Diagnose(TcpFrame(ack), kT0);
    Tcp zero = ack;
    zero.Window = 0;
    zero.Seq = 1001;
    Diagnose(TcpFrame(zero), kT0 + 10 * kMs);
    zero.Seq = 1002;
    Diagnose(TcpFrame(zero), kT0 + 310 * kMs);
    zero.Seq = 1003;
    Diagnose(TcpFrame(zero), kT0 + 400 * kMs);
    std::vector<DIAGNOSIS_EVENT> events = Events();
    int zeroWindow = 0;
    for (const DIAGNOSIS_EVENT& event : events) {
        if (event.Kind == DIAG_TCP_ZERO_WINDOW) {
            ++zeroWindow;
            EXPECT_EQ(event.Value, 300.0);
            EXPECT_EQ(event.RelatedPacket, 2u);
        }
    }
    EXPECT_EQ(zeroWindow, 1);
}

// A connection whose ends scale their windows, each by its own factor: the SYNs carry unscaled
// windows (64,240 and 65,160 bytes) and every later segment a scaled one (the client's 502 for 64,256
// bytes, the server's 40 for 40,960). Only a window low against its own end's later ones is a low
// window.
TEST_F(DiagnosisFixture, ALowWindowIsMeasuredAgainstTheWindowsAfterTheSyns)
{
    m_Profile->Diagnosis[DIAG_TCP_LOW_WINDOW].Enabled = 1;
    Tcp client;
    client.SourcePort = 40000;
    client.DestinationPort = 5555;
    client.Window = 64240;
    Tcp server = client;
    std::swap(server.Source, server.Destination);
    std::swap(server.SourcePort, server.DestinationPort);
    server.Flags = 0x12;
    server.Seq = 9000;
    server.Ack = 1001;
    server.Window = 65160;
    ULONGLONG time = kT0;
    Diagnose(TcpFrame(client), time);
    Diagnose(TcpFrame(server), time += kMs);
    client.Flags = 0x18;
    server.Flags = 0x10;
    client.Window = 502;
    server.Window = 40;
    for (int round = 0; round < 5; ++round) {
        client.Seq += 10;
        client.Data = "0123456789";
        Diagnose(TcpFrame(client), time += kMs);
        server.Ack = client.Seq + 10;
        Diagnose(TcpFrame(server), time += kMs);
    }
    const std::vector<int> kinds = Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), DIAG_TCP_LOW_WINDOW), 0);

    server.Window = 2;  // 5 % of the server's largest window after the SYNs
    Diagnose(TcpFrame(server), time += kMs);
    const std::vector<DIAGNOSIS_EVENT> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Kind, DIAG_TCP_LOW_WINDOW);
    EXPECT_NEAR(events.back().Value, 2.0 / 40 * 100, 0.01);
}

TEST_F(DiagnosisFixture, AddIgnoresKindsAndGroupsOutsideTheTable)
{
    DIAGNOSIS_EVENT event{};
    EXPECT_EQ(CDiagnosis::AddDiagnosisEvent(m_Profile.get(), Counters(), &m_EventCounter, 0, 71, &event, &m_Events), 0);
    EXPECT_EQ(CDiagnosis::AddDiagnosisEvent(m_Profile.get(), Counters(), &m_EventCounter, 3, 5, &event, &m_Events), 0);
    EXPECT_EQ(m_EventCounter, 0u);
    SetDiagnosisSeverity(m_Profile.get(), 5, 7);
    CDiagnosis::AddDiagnosisEvent(m_Profile.get(), Counters(), &m_EventCounter, 0, 5, &event, &m_Events);
    EXPECT_EQ(m_Events.GetCount(), 1u);
    EXPECT_EQ(m_ByGroup[0], 0.0);
}

// A cut frame is examined as far as it was captured: an event whose bytes are all there is raised
// as for the whole frame, with the ports that were captured; one whose bytes are cut is not.
struct CutDiagnosisCase {
    const char* Name;
    Bytes Whole;
    std::vector<int> Kinds;
    size_t RaisedFrom;
};

TEST_F(DiagnosisFixture, TruncatedFramesEndTheExamination)
{
    constexpr size_t kTransport = 14 + 20;
    const CutDiagnosisCase cases[] = {
        {"zero address with TTL 1", IPv4Frame(17, "10.0.0.1", "0.0.0.0", {0, 68, 0, 67, 0, 8, 0, 0}, 1),
         {DIAG_IPV4_ZERO_ADDRESS, DIAG_IPV4_TTL_LOW}, kTransport},
        // The kind is chosen by type and code.
        {"port unreachable", IcmpFrame(3, 3), {DIAG_ICMP_PORT_UNREACHABLE}, kTransport + 2},
        // The status line counts only with its line end.
        {"HTTP 503", TcpFrame(FromServer(80, "HTTP/1.1 503 Busy\r\n")), {DIAG_HTTP_503}, kTransport + 20 + 19},
    };
    for (const CutDiagnosisCase& c : cases) {
        StartAfresh();
        Diagnose(c.Whole, kT0);
        ASSERT_EQ(Kinds(), c.Kinds) << c.Name;
        const DIAGNOSIS_EVENT whole = Events().front();
        for (size_t cut = 0; cut <= c.Whole.size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << c.Name << " cut to " << cut);
            StartAfresh();
            Diagnose(c.Whole, kT0, cut);
            EXPECT_EQ(Kinds(), cut >= c.RaisedFrom ? c.Kinds : std::vector<int>{});
            for (const DIAGNOSIS_EVENT& event : Events()) {
                EXPECT_EQ(event.SourcePort, cut >= kTransport + 2 ? whole.SourcePort : 0u);
                EXPECT_EQ(event.DestinationPort, cut >= kTransport + 4 ? whole.DestinationPort : 0u);
                EXPECT_EQ(std::memcmp(event.SourceAddress, whole.SourceAddress, sizeof(whole.SourceAddress)), 0);
            }
        }
    }
}

}  // namespace
