// The recogniser of application events: web requests, FTP, POP3 and SMTP mail, IRC, connections,
// the station and address restrictions, and the text helpers it is made of.

#include "ApplicationEvents.h"
#include "FrameFacts.h"
#include "PairsTestSupport.h"
#include "support/CaptureFrames.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

using namespace pairs_test;

namespace {

ULONGLONG FixedClock()
{
    return kT0;
}

class Recogniser : public PortsFixture {
protected:
    void SetUp() override
    {
        PortsFixture::SetUp();
        m_Filter = std::make_unique<NETWORK_STATISTICS_FILTER>();
        std::memset(m_Filter.get(), 0, sizeof(NETWORK_STATISTICS_FILTER));
        for (DWORD& on : m_Filter->HistoryApplications)
            on = 1;
        m_Filter->HistorySwitch = 1;
        m_Recogniser.SetStatisticsFilter(m_Filter.get());
        m_Log.SetHistoryPath("/nonexistent/HISTORY.DAT");
    }

    BOOL Feed(const Bytes& bytes)
    {
        Frame frame(bytes);
        const int protocol = frame->GetIPProtocol();
        int service = -1;
        if (protocol == 6 || protocol == 17)
            service = s_Ports->FindService(static_cast<UINT>(frame->GetSourcePort()),
                                           static_cast<UINT>(frame->GetDestinationPort()), protocol);
        return m_Recogniser.RecordApplicationEvents(service, frame.Get(), static_cast<DWORD>(kT0),
                                                    static_cast<DWORD>(kT0 >> 32));
    }

    std::vector<ACTIVITY_RECORD> Records()
    {
        std::vector<ACTIVITY_RECORD> out;
        for (LONG i = 0; i < static_cast<LONG>(m_Log.GetLog().GetCount()); ++i) {
            ACTIVITY_RECORD record{};
            DWORD length = sizeof(record);
            m_Log.GetLog().GetAt(i, &length, &record);
            out.push_back(record);
        }
        return out;
    }

    CActivityLog m_Log{FixedClock};
    CApplicationEvents m_Recogniser{&m_Log};
    std::unique_ptr<NETWORK_STATISTICS_FILTER> m_Filter;
};

Tcp Client(unsigned port, const std::string& data, unsigned flags = 0x18)
{
    Tcp t;
    t.DestinationPort = port;
    t.Flags = flags;
    t.Data = data;
    return t;
}

struct RecogniserCase {
    const char* Name;
    unsigned Port;
    std::string Data;
    int Kind;      // -2: nothing recorded
    int Action;
    std::string Text;
};

class RecogniserTable : public Recogniser, public ::testing::WithParamInterface<RecogniserCase> {};

TEST_P(RecogniserTable, RecordsWhatTheTableSays)
{
    const RecogniserCase& c = GetParam();
    EXPECT_TRUE(Feed(TcpFrame(Client(c.Port, c.Data))));
    const std::vector<ACTIVITY_RECORD> records = Records();
    if (c.Kind == -2) {
        EXPECT_TRUE(records.empty()) << records[0].Text;
        return;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kind, c.Kind);
    EXPECT_EQ(records[0].Action, c.Action);
    EXPECT_EQ(std::string(records[0].Text, c.Text.size()), c.Text);
    EXPECT_EQ(records[0].Sequence, 1u);
    EXPECT_EQ(records[0].EtherType, 0x0800);
    EXPECT_EQ(records[0].IPProtocol, 6);
    EXPECT_EQ(records[0].DestinationPort, static_cast<int32_t>(c.Port));
    EXPECT_EQ(records[0].VlanId, -1);
}

const std::string kPop3 =
    "+OK 1200 octets\r\nReturn-Path: <a@b.example>\r\nFrom: Alice Example <alice@example.com>; x\r\n"
    "Subject: Lunch\r\n\r\nbody\r\n";
const std::string kSmtp = "Message-ID: <1@example.com>\r\nFrom: bob@example.com\r\nTo: \"Carol\" <carol@example.org>\r\n"
                          "Subject: Hello\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, RecogniserTable,
    ::testing::Values(
        RecogniserCase{"page", 80, "GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n", ACTIVITY_HTTP, 0, "/index.html"},
        RecogniserCase{"image", 80, "GET /logo.gif HTTP/1.1\r\n\r\n", -2, 0, ""},
        RecogniserCase{"query", 80, "GET /find?q=1 HTTP/1.0\r\n\r\n", ACTIVITY_HTTP, 0, "/find"},
        RecogniserCase{"lower case", 80, "get /a.html http/1.0\r\n\r\n", ACTIVITY_HTTP, 0, "/a.html"},
        RecogniserCase{"no version", 80, "GET /\r\n", ACTIVITY_HTTP, 0, "/"},
        RecogniserCase{"ftp user", 21, "USER anonymous\r\n", ACTIVITY_FTP, 2, "anonymous"},
        RecogniserCase{"ftp retr", 21, "retr file.tar.gz\r\n", ACTIVITY_FTP, 3, "file.tar.gz"},
        RecogniserCase{"ftp list", 21, "LIST\r\n", -2, 0, ""},
        RecogniserCase{"pop3", 110, kPop3, ACTIVITY_POP3, 0,
                       std::string("alice@example.com\0(not specified)\0Lunch", 39)},
        RecogniserCase{"smtp", 25, kSmtp, ACTIVITY_SMTP, 0,
                       std::string("bob@example.com\0carol@example.org\0Hello", 39)},
        RecogniserCase{"irc nick", 6667, "NICK zelna\r\n", ACTIVITY_IRC, 1, "zelna"},
        RecogniserCase{"irc elsewhere", 7000, "NICK zelna\r\n", -2, 0, ""},
        RecogniserCase{"news group", 119, "GROUP comp.lang.c\r\n", ACTIVITY_NNTP, 1, "comp.lang.c"},
        RecogniserCase{"rtsp", 554, "DESCRIBE rtsp://h/a RTSP/1.0\r\n", ACTIVITY_REALPLAYER, 1,
                       "rtsp://h/a RTSP/1.0"}),
    test_support::ParamName());

TEST_F(Recogniser, TelnetServerAcceptingRecordsAConnection)
{
    Tcp synAck;
    synAck.Source = "10.0.0.2";
    synAck.Destination = "10.0.0.1";
    synAck.SourcePort = 23;
    synAck.DestinationPort = 40000;
    synAck.Flags = 0x12;
    EXPECT_TRUE(Feed(TcpFrame(synAck)));
    synAck.Flags = 0x02;
    Feed(TcpFrame(synAck));
    synAck.Flags = 0x10;
    Feed(TcpFrame(synAck));
    const std::vector<ACTIVITY_RECORD> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kind, ACTIVITY_TELNET);
}

// A record's time is its frame's time in local time, with the offset in force at that frame: two
// requests either side of a daylight-saving change (2026-03-29 01:00 UTC, one hour east to two) get
// one and two hours.
TEST_F(Recogniser, RecordsTakeTheLocalTimeOfTheirFrame)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const ULONGLONG second = FILETIME_TICKS_PER_SECOND;
    const ULONGLONG change = 13419219600 * second;
    for (const ULONGLONG time : {change - 1, change}) {
        Frame frame(TcpFrame(Client(80, "GET /index.html HTTP/1.1\r\n\r\n")));
        m_Recogniser.RecordApplicationEvents(-1, frame.Get(), static_cast<DWORD>(time), static_cast<DWORD>(time >> 32));
    }
    unsetenv("TZ");
    tzset();
    const std::vector<ACTIVITY_RECORD> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Time, change - 1 + 3600 * second);
    EXPECT_EQ(records[1].Time, change + 7200 * second);
}

TEST_F(Recogniser, OtherStationsIgnoredUnlessAllStations)
{
    m_Filter->HistorySwitch = 0;
    const BYTE other[6] = {1, 2, 3, 4, 5, 6};
    m_Recogniser.SetAdapterAddress(other);
    EXPECT_FALSE(Feed(TcpFrame(Client(21, "USER a\r\n"))));
    const BYTE own[6] = {0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
    m_Recogniser.SetAdapterAddress(own);
    EXPECT_TRUE(Feed(TcpFrame(Client(21, "USER a\r\n"))));
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(Recogniser, HistoryAddressRestriction)
{
    m_Filter->HistoryAddress.FilterOn = 1;
    const BYTE only[4] = {10, 1, 255, 255};
    std::memcpy(m_Filter->HistoryAddress.Address, only, 4);
    Tcp t = Client(21, "USER a\r\n");
    EXPECT_FALSE(Feed(TcpFrame(t)));
    t.Destination = "10.1.7.8";
    EXPECT_TRUE(Feed(TcpFrame(t)));
    EXPECT_EQ(Records().size(), 1u);
}

// What a recogniser of its own records for the frame cut to `captured` bytes: the answer and the
// records, one run per frame so that the sequence numbers agree.
struct Recognised {
    BOOL Examined = FALSE;
    std::vector<ACTIVITY_RECORD> Records;
};

Recognised RecogniseAlone(const NETWORK_STATISTICS_FILTER* filter, const CPortDefinitions& ports, const Bytes& bytes,
                          size_t captured = SIZE_MAX)
{
    CActivityLog log{FixedClock};
    log.SetHistoryPath("/nonexistent/HISTORY.DAT");
    CApplicationEvents recogniser{&log};
    recogniser.SetStatisticsFilter(filter);
    Frame frame(bytes, kT0, captured);
    const int source = frame->GetSourcePort();
    const int destination = frame->GetDestinationPort();
    const int service = source >= 0 && destination >= 0
                            ? ports.FindService(static_cast<UINT>(source), static_cast<UINT>(destination), 6)
                            : -1;
    Recognised out;
    out.Examined = recogniser.RecordApplicationEvents(service, frame.Get(), static_cast<DWORD>(kT0),
                                                      static_cast<DWORD>(kT0 >> 32));
    for (LONG i = 0; i < static_cast<LONG>(log.GetLog().GetCount()); ++i) {
        ACTIVITY_RECORD record{};
        DWORD length = sizeof(record);
        log.GetLog().GetAt(i, &length, &record);
        out.Records.push_back(record);
    }
    return out;
}

// A cut segment is examined once its TCP header is captured up to the flags, and it is recognised
// as a whole segment whose data ends where the capture ends.
TEST_F(Recogniser, TruncatedFramesAreReadWithinTheirBytes)
{
    constexpr size_t kFlagsCaptured = 14 + 20 + 14;
    constexpr size_t kDataStart = 14 + 20 + 20;
    const std::pair<unsigned, std::string> segments[] = {
        {80, "GET /index.html HTTP/1.1\r\n"}, {110, kPop3}, {25, kSmtp}, {6667, "NICK abc\r\n"},
        {21, "USER anonymous\r\n"}};
    for (const auto& [port, data] : segments) {
        const Bytes whole = TcpFrame(Client(port, data));
        ASSERT_EQ(RecogniseAlone(m_Filter.get(), *s_Ports, whole).Records.size(), 1u) << data;
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << "port " << port << " cut to " << cut);
            const Recognised got = RecogniseAlone(m_Filter.get(), *s_Ports, whole, cut);
            EXPECT_EQ(got.Examined, cut >= kFlagsCaptured ? TRUE : FALSE);
            if (cut < kDataStart) {
                EXPECT_TRUE(got.Records.empty());
                continue;
            }
            const Recognised ended =
                RecogniseAlone(m_Filter.get(), *s_Ports, TcpFrame(Client(port, data.substr(0, cut - kDataStart))));
            ASSERT_EQ(got.Records.size(), ended.Records.size());
            for (size_t i = 0; i < got.Records.size(); ++i)
                EXPECT_EQ(std::memcmp(&got.Records[i], &ended.Records[i], sizeof(ACTIVITY_RECORD)), 0)
                    << got.Records[i].Text << " / " << ended.Records[i].Text;
        }
    }
}

TEST(RecogniserText, PrintableLine)
{
    const BYTE tab[] = {'a', '\t', 'b', '\r', 0x01};
    const BYTE control[] = {'a', 0x07, '\n'};
    const BYTE high[] = {'a', 0x80, 0xFF};
    EXPECT_TRUE(CApplicationEvents::IsPrintableLine(sizeof(tab), tab));
    EXPECT_FALSE(CApplicationEvents::IsPrintableLine(sizeof(control), control));
    EXPECT_TRUE(CApplicationEvents::IsPrintableLine(sizeof(high), high));
}

TEST(RecogniserText, HttpMethodNeverReadsBeyondTheData)
{
    const std::string full = "M-GET /x HTTP/1.1\r\n";
    for (size_t n = 0; n <= full.size(); ++n) {
        std::vector<BYTE> bytes(full.begin(), full.begin() + static_cast<long>(n));
        CApplicationEvents::IsHttpRequest(static_cast<UINT>(n), bytes.data());
    }
    EXPECT_TRUE(CApplicationEvents::IsHttpRequest(static_cast<UINT>(full.size()),
                                                  reinterpret_cast<const BYTE*>(full.data())));
    const std::string post = "POST /x HTTP/1.1\r\n";
    EXPECT_FALSE(CApplicationEvents::IsHttpRequest(static_cast<UINT>(post.size()),
                                                   reinterpret_cast<const BYTE*>(post.data())));
}

TEST(RecogniserText, HeaderFieldsStopAtTheEmptyLine)
{
    const std::string mail = "X: 1\nSubject: Hi there\r\n\r\nTo: late@example.com\r\n";
    char out[81];
    const BYTE* data = reinterpret_cast<const BYTE*>(mail.data());
    ASSERT_NE(CApplicationEvents::FindHeaderField("subject: ", static_cast<UINT>(mail.size()), data, out, 81), nullptr);
    EXPECT_STREQ(out, "Hi there");
    EXPECT_EQ(CApplicationEvents::FindHeaderField("To: ", static_cast<UINT>(mail.size()), data, out, 81), nullptr);
    char small[4];
    CApplicationEvents::FindHeaderField("Subject: ", static_cast<UINT>(mail.size()), data, small, 4);
    EXPECT_STREQ(small, "Hi ");
}

TEST(RecogniserText, MailAddressExtractedInPlace)
{
    char text[81] = "Alice Example <alice@example.com>; comment";
    CApplicationEvents::ExtractMailAddress(text, text, sizeof(text));
    EXPECT_STREQ(text, "alice@example.com");
    char bare[81] = "bob@example.com";
    CApplicationEvents::ExtractMailAddress(bare, bare, sizeof(bare));
    EXPECT_STREQ(bare, "bob@example.com");
    char open[81] = "<unterminated@example.com";
    CApplicationEvents::ExtractMailAddress(open, open, 10);
    EXPECT_STREQ(open, "untermina");
}

// A segment without data, or with data that begins with a control character other than TAB, CR or
// LF, can give a record only when it accepts a connection (SYN and ACK): the rest, most of a busy
// link's segments, are not examined.
TEST_F(Recogniser, SegmentsWithoutATextLineMayRecordOnlyWhenTheyAcceptAConnection)
{
    const struct {
        std::string Data;
        unsigned Flags;
        bool May;
    } cases[] = {{"", 0x10, false},         {"", 0x11, false},         {"", 0x02, false},
                 {"", 0x12, true},          {"x", 0x10, true},         {"\t", 0x18, true},
                 {"\r\n", 0x18, true},      {"\n", 0x18, true},        {std::string(1, '\0'), 0x18, false},
                 {"\x16\x03\x01", 0x18, false}, {"\x1f", 0x10, false},     {"\x16\x03\x01", 0x12, true},
                 {"\x80", 0x18, true}};
    for (const auto& c : cases) {
        Frame frame(TcpFrame(Client(23, c.Data, c.Flags)));
        FRAME_FACTS facts;
        GatherFrameHeaders(*frame.Get(), &facts);
        EXPECT_EQ(m_Recogniser.MayRecord(facts), c.May) << "flags " << c.Flags << ", data \"" << c.Data << "\"";
    }
}

// The engine asks the recogniser only about frames that MayRecord admits. Over real captures of web,
// mail, FTP, IRC and UDP traffic, each frame under its service, with the history on and off (the
// adapter being the first frame's sender), a frame it turns away must give no record, and the frames
// it admits give some.
TEST_F(Recogniser, FramesThatMayNotRecordGiveNoRecord)
{
    size_t recorded = 0;
    for (const char* file : {"ppa_http.cap", "zeek_pop3.pcap", "pcapplusplus_Ftp.pcap", "suricata_irc.pcap",
                             "ppa_email-troubles.pcap", "ndpi_sip.pcap"}) {
        for (const DWORD history : {1u, 0u}) {
            SCOPED_TRACE(::testing::Message() << file << ", history " << history);
            m_Filter->HistorySwitch = history;
            const std::string path = (test_support::CopiedCorpus() / "files" / file).string();
            bool first = true;
            int number = 0;
            ASSERT_TRUE(test_support::ForEachCaptureFrame(path, [&](const pcap_pkthdr& header, const u_char* bytes) {
                ++number;
                Frame frame(Bytes(bytes, bytes + header.caplen));
                if (first && frame->GetSourceMAC() != nullptr)
                    m_Recogniser.SetAdapterAddress(frame->GetSourceMAC());
                first = false;
                FRAME_FACTS facts;
                GatherFrameHeaders(*frame.Get(), &facts);
                const bool may = m_Recogniser.MayRecord(facts);
                const DWORD before = m_Log.GetLog().GetCount();
                int service = -1;
                if (facts.IPProtocol == 6 || facts.IPProtocol == 17)
                    service = s_Ports->FindService(static_cast<UINT>(facts.SourcePort),
                                                   static_cast<UINT>(facts.DestinationPort), facts.IPProtocol);
                m_Recogniser.RecordApplicationEvents(service, frame.Get(), static_cast<DWORD>(kT0),
                                                     static_cast<DWORD>(kT0 >> 32));
                const DWORD after = m_Log.GetLog().GetCount();
                if (!may) {
                    EXPECT_EQ(after, before) << "frame " << number;
                }
                recorded += after - before;
            }));
        }
    }
    EXPECT_GT(recorded, 0u);
}

}  // namespace
