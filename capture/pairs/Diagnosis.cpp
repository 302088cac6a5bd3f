#include "Diagnosis.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ApplicationEvents.h"
#include "CaptureFilterProfile.h"
#include "PortService.h"
#include "TcpConnections.h"

namespace {

constexpr BYTE kSyn = 0x02;
constexpr BYTE kRst = 0x04;
constexpr BYTE kAck = 0x10;
constexpr ULONGLONG kTicksPerMs = 10000;

// How an application kind tests a segment.
enum class AppTest {
    NumericError,   // three digits and a blank, 400-559, line complete
    Pop3Error,      // "-ERR ", line complete
    Connect,        // SYN+ACK: G above 0, SynOnly, G at least the threshold; value G
    DataResponse,   // ACK: an answered data request, D at least the threshold; value D
    RequestResponse,// ACK: SynOnly, R at least the threshold; value R
    GapResponse,    // ACK: SynOnly, G at least the threshold; value G
    SqlResponse,    // ACK: SynOnly and an answered data request, D at least the threshold; value D
};

struct AppRule {
    int Service;
    int Service2;
    WORD Kind;
    AppTest Test;
};

// In kind order; the HTTP status kinds 5-11 are tested between kinds 4 and 12.
constexpr AppRule kAppRules[] = {
    {PORT_SERVICE_FTP, -1, 2, AppTest::NumericError},
    {PORT_SERVICE_FTP, -1, 3, AppTest::Connect},
    {PORT_SERVICE_FTP, -1, 4, AppTest::DataResponse},
    {PORT_SERVICE_HTTP, -1, 12, AppTest::Connect},
    {PORT_SERVICE_HTTP, -1, 13, AppTest::DataResponse},
    {PORT_SERVICE_HTTPS, -1, 14, AppTest::Connect},
    {PORT_SERVICE_HTTPS, -1, 15, AppTest::RequestResponse},
    {PORT_SERVICE_IMAP4, -1, 16, AppTest::Connect},
    {PORT_SERVICE_IMAP4, -1, 17, AppTest::GapResponse},
    {PORT_SERVICE_LDAP, -1, 18, AppTest::Connect},
    {PORT_SERVICE_LDAP, -1, 19, AppTest::RequestResponse},
    {PORT_SERVICE_NETBIOS_SESSION, -1, 20, AppTest::Connect},
    {PORT_SERVICE_NETBIOS_SESSION, -1, 21, AppTest::RequestResponse},
    {PORT_SERVICE_NNTP, -1, 22, AppTest::Connect},
    {PORT_SERVICE_NNTP, -1, 23, AppTest::RequestResponse},
    {PORT_SERVICE_SQLNET_V1, PORT_SERVICE_SQLNET_V2, 24, AppTest::Connect},
    {PORT_SERVICE_SQLNET_V1, PORT_SERVICE_SQLNET_V2, 25, AppTest::RequestResponse},
    {PORT_SERVICE_POP3, -1, 26, AppTest::Pop3Error},
    {PORT_SERVICE_POP3, -1, 27, AppTest::Connect},
    {PORT_SERVICE_POP3, -1, 28, AppTest::RequestResponse},
    {PORT_SERVICE_SAP_R3, -1, 29, AppTest::Connect},
    {PORT_SERVICE_SAP_R3, -1, 30, AppTest::RequestResponse},
    {PORT_SERVICE_SMTP, -1, 31, AppTest::NumericError},
    {PORT_SERVICE_SMTP, -1, 32, AppTest::Connect},
    {PORT_SERVICE_SMTP, -1, 33, AppTest::RequestResponse},
    {PORT_SERVICE_SQL_SERVER, -1, 34, AppTest::Connect},
    {PORT_SERVICE_SQL_SERVER, -1, 35, AppTest::SqlResponse},
};

// The rules of one service: a run of kAppRules (each service's rules lie together), those below
// the HTTP status kinds first. Worked out once, so a segment looks only at its own service's rules.
struct AppRuleSpan {
    BYTE First = 0;
    BYTE Split = 0;  // first rule of the span tested after the HTTP status kinds
    BYTE End = 0;
};

constexpr int kRuleServices = [] {
    int last = -1;
    for (const AppRule& rule : kAppRules)
        last = std::max({last, rule.Service, rule.Service2});
    return last + 1;
}();

constexpr std::array<AppRuleSpan, kRuleServices> kRuleSpans = [] {
    std::array<AppRuleSpan, kRuleServices> spans{};
    for (int service = 0; service < kRuleServices; ++service) {
        AppRuleSpan& span = spans[static_cast<size_t>(service)];
        bool found = false;
        for (size_t i = 0; i < std::size(kAppRules); ++i) {
            const AppRule& rule = kAppRules[i];
            if (rule.Service != service && rule.Service2 != service)
                continue;
            if (!found)
                span.First = span.Split = static_cast<BYTE>(i);
            found = true;
            span.End = static_cast<BYTE>(i + 1);
            if (rule.Kind < DIAG_HTTP_401)
                span.Split = static_cast<BYTE>(i + 1);
        }
    }
    return spans;
}();

// Every rule of a service must lie in its span, the early kinds before the late ones, or the span
// would skip or reorder tests.
constexpr bool SpansHoldEveryRule()
{
    for (size_t i = 0; i < std::size(kAppRules); ++i) {
        for (int service : {kAppRules[i].Service, kAppRules[i].Service2}) {
            if (service < 0)
                continue;
            const AppRuleSpan& span = kRuleSpans[static_cast<size_t>(service)];
            const bool early = kAppRules[i].Kind < DIAG_HTTP_401;
            if (i < span.First || i >= span.End || early != (i < span.Split))
                return false;
        }
    }
    for (const AppRuleSpan& span : kRuleSpans) {
        for (size_t i = span.First; i < span.End; ++i) {
            const AppRule& rule = kAppRules[i];
            if (&span - kRuleSpans.data() != rule.Service && &span - kRuleSpans.data() != rule.Service2)
                return false;
        }
    }
    return true;
}
static_assert(SpansHoldEveryRule(), "each service's rules lie together in kAppRules");

const AppRuleSpan* RuleSpanOf(int service)
{
    static constexpr AppRuleSpan kNone{};
    return service >= 0 && service < kRuleServices ? &kRuleSpans[static_cast<size_t>(service)] : &kNone;
}

struct HttpStatusKind {
    int Status;
    WORD Kind;
};
constexpr HttpStatusKind kHttpStatusKinds[] = {
    {401, DIAG_HTTP_401}, {403, DIAG_HTTP_403}, {404, DIAG_HTTP_404}, {407, DIAG_HTTP_407},
    {500, DIAG_HTTP_500}, {502, DIAG_HTTP_502}, {503, DIAG_HTTP_503},
};

struct IcmpKind {
    int Type;
    int Code;  // -1: any code
    WORD Kind;
};
constexpr IcmpKind kIcmpKinds[] = {
    {12, -1, DIAG_ICMP_PARAMETER_PROBLEM}, {3, 10, DIAG_ICMP_HOST_PROHIBITED},
    {3, 9, DIAG_ICMP_NETWORK_PROHIBITED},  {3, 1, DIAG_ICMP_HOST_UNREACHABLE},
    {3, 0, DIAG_ICMP_NETWORK_UNREACHABLE}, {3, 3, DIAG_ICMP_PORT_UNREACHABLE},
    {3, 2, DIAG_ICMP_PROTOCOL_UNREACHABLE},{4, -1, DIAG_ICMP_SOURCE_QUENCH},
    {11, -1, DIAG_ICMP_TIME_EXCEEDED},
};
constexpr IcmpKind kIcmpv6Kinds[] = {
    {1, 1, DIAG_ICMPV6_HOST_PROHIBITED},    {4, -1, DIAG_ICMPV6_PARAMETER_PROBLEM},
    {2, -1, DIAG_ICMPV6_PACKET_TOO_BIG},    {3, -1, DIAG_ICMPV6_TIME_EXCEEDED},
    {1, 3, DIAG_ICMPV6_HOST_UNREACHABLE},   {1, 0, DIAG_ICMPV6_NETWORK_UNREACHABLE},
    {1, 4, DIAG_ICMPV6_PORT_UNREACHABLE},
};

// Milliseconds from earlier to later, 0 when time ran backwards.
int64_t Milliseconds(ULONGLONG later, ULONGLONG earlier)
{
    return static_cast<int64_t>(ElapsedTicks(later, earlier) / kTicksPerMs);
}

bool Textual(const BYTE* data, UINT length)
{
    return data != nullptr && length > 0 && CApplicationEvents::IsPrintableLine(length, data);
}

bool LineComplete(const BYTE* data, UINT length)
{
    return std::memchr(data, '\n', length) != nullptr;
}

bool IsDigit(BYTE c)
{
    return c >= '0' && c <= '9';
}

bool IsNumericErrorReply(const BYTE* data, UINT length)
{
    if (!Textual(data, length) || length <= 4 || !IsDigit(data[0]) || !IsDigit(data[1]) || !IsDigit(data[2]) ||
        data[3] != ' ' || !LineComplete(data, length))
        return false;
    const int number = (data[0] - '0') * 100 + (data[1] - '0') * 10 + (data[2] - '0');
    return number >= 400 && number <= 559;
}

bool IsPop3ErrorReply(const BYTE* data, UINT length)
{
    return Textual(data, length) && length > 5 && std::memcmp(data, "-ERR ", 5) == 0 && LineComplete(data, length);
}

constexpr BYTE kNetwork = DIAGNOSIS_GROUP_NETWORK;
constexpr BYTE kTransport = DIAGNOSIS_GROUP_TRANSPORT;
constexpr BYTE kApplication = DIAGNOSIS_GROUP_APPLICATION;

// What every event of the frame says of it, written into the event record when the frame raises its
// first event: most frames raise none, and clearing and describing a record for each cost more than
// diagnosing it.
struct FrameDescription {
    CPacket* Packet;
    int EtherType;
    ULONGLONG FrameBase;
    PACKET_ADDRESSES Addresses;
    bool Written = false;

    void WriteTo(DIAGNOSIS_EVENT* event);
};

void FrameDescription::WriteTo(DIAGNOSIS_EVENT* event)
{
    if (Written)
        return;
    Written = true;
    *event = DIAGNOSIS_EVENT{};
    event->Packet = FrameBase + 1;
    ULONGLONG timestamp = 0;
    Packet->GetTimestamp(&timestamp);
    event->Time = timestamp;
    event->VlanId = Packet->GetVLANID();
    event->EtherType = static_cast<DWORD>(EtherType);
    const int protocol = Packet->GetIPProtocol();
    event->IPProtocol = protocol >= 0 ? static_cast<DWORD>(protocol) : 0;
    if (protocol == 6 || protocol == 17) {
        const int source = Packet->GetSourcePort();
        const int destination = Packet->GetDestinationPort();
        event->SourcePort = source > 0 ? static_cast<DWORD>(source) : 0;
        event->DestinationPort = destination > 0 ? static_cast<DWORD>(destination) : 0;
    }
    std::memcpy(event->SourceAddress, Addresses.Source, Addresses.Length);
    std::memcpy(event->DestinationAddress, Addresses.Destination, Addresses.Length);
}

// Where one frame's events go. Every event of a frame is written from the same record, so a value set
// for one kind stays with the kinds raised after it in the same frame.
struct EventSink {
    const CAPTURE_FILTER_PROFILE* Profile;
    DIAGNOSIS_COUNTERS Counters;
    ULONGLONG* EventCounter;
    CDiagnosisEvents* Table;
    DIAGNOSIS_EVENT* Event;
    FrameDescription* Frame;

    bool Enabled(WORD kind) const { return kind <= DIAGNOSIS_LAST_KIND && Profile->Diagnosis[kind].Enabled != 0; }
    int Threshold(WORD kind) const { return Profile->Diagnosis[kind].Threshold; }
    void Raise(BYTE group, WORD kind) const
    {
        Frame->WriteTo(Event);
        CDiagnosis::AddDiagnosisEvent(Profile, Counters, EventCounter, group, kind, Event, Table);
    }
    void Raise(BYTE group, WORD kind, double value) const
    {
        Frame->WriteTo(Event);
        Event->Value = value;
        Raise(group, kind);
    }
    void Raise(BYTE group, WORD kind, double value, ULONGLONG related) const
    {
        Frame->WriteTo(Event);
        Event->RelatedPacket = related;
        Raise(group, kind, value);
    }
};

// The connection as the TCP analysis left it for this frame (a zero-filled state for any other).
// InPlace: State is the connection's entry in the store itself, not a copy of it.
struct ConnectionView {
    int Service;
    const CONNECTION_KEY* Key;
    TCP_CONNECTION_STATE* State;
    CBinaryHashTable* Store;
    bool InPlace;
};

// The examination of one TCP segment, with the values its tests share.
struct SegmentView {
    BYTE Flags = 0;
    UINT Window = 0;
    int Checksum = -1;           // the stored checksum, -1 when it was not captured
    const BYTE* Data = nullptr;  // the user data, NULL when there is none
    UINT DataLength = 0;
    int64_t Gap = -1;            // G, -1 when the last two times are equal
    int64_t Reply = -1;          // R, -1 without an answered request
    int64_t DataReply = 0;       // D
};

// False when the segment cannot be examined: the TCP analysis did not reach it, or its header was cut
// before the end of the window field.
bool ReadSegment(CPacket* packet, const TCP_CONNECTION_STATE& state, SegmentView* s)
{
    const CBoundedReader tcp = packet->GetTransportReader();
    if (state.Analysed != 255 || !tcp.Has(0, 16))
        return false;
    s->Flags = tcp.U8(13);
    s->Window = tcp.BE16(14);
    s->Checksum = tcp.BE16Or(16, -1);
    const CBoundedReader data = packet->GetPayloadReader();
    s->DataLength = static_cast<UINT>(data.Length());
    s->Data = data.Length() > 0 ? data.Data() : nullptr;
    s->Gap = state.LastTime == state.PreviousTime ? -1 : Milliseconds(state.LastTime, state.PreviousTime);
    s->Reply = state.AnsweredRequestTime == 0 ? -1 : Milliseconds(state.LastTime, state.AnsweredRequestTime);
    s->DataReply = Milliseconds(state.LastTime, state.AnsweredDataTime);
    return true;
}

// 1. Checksum: of a segment with data, unless the IPv4 header carries none (ipChecksum 0) or the
// profile takes a stored zero for none.
void DiagnoseChecksum(const EventSink& sink, CPacket* packet, const SegmentView& s, WORD ipChecksum)
{
    if (!sink.Enabled(DIAG_TCP_CHECKSUM) || ipChecksum == 0 || s.Data == nullptr || packet->IsPPPoEIP() ||
        s.Checksum < 0)
        return;
    if (s.Checksum == 0 && sink.Threshold(DIAG_TCP_CHECKSUM) != 0)
        return;
    const WORD computed = packet->ComputeTransportChecksum();
    if (computed != 0 && computed != s.Checksum)
        sink.Raise(kTransport, DIAG_TCP_CHECKSUM);
}

void DiagnoseReset(const EventSink& sink, const ConnectionView& c, const SegmentView& s)
{
    const TCP_CONNECTION_STATE& state = *c.State;
    if (c.Service == PORT_SERVICE_FTP_DATA && state.SynOnly == 1 && state.FramesFrom2 == 1.0) {
        if (sink.Enabled(DIAG_FTP_DATA_FAILURE))
            sink.Raise(kApplication, DIAG_FTP_DATA_FAILURE);
    } else if (s.Gap > 0 && s.Gap / 1000 >= sink.Threshold(DIAG_TCP_RESET_INACTIVE) &&
               state.AnsweredRequestPacket != 0) {
        if (sink.Enabled(DIAG_TCP_RESET_INACTIVE))
            sink.Raise(kTransport, DIAG_TCP_RESET_INACTIVE, static_cast<double>(s.Gap), state.AnsweredRequestPacket);
    } else if (sink.Enabled(DIAG_TCP_RESET)) {
        sink.Raise(kTransport, DIAG_TCP_RESET);
    }
}

// 2-4. A refused connection, a repeated attempt to connect and a reset each end the examination.
bool DiagnoseClosingSegment(const EventSink& sink, const ConnectionView& c, const SegmentView& s)
{
    const TCP_CONNECTION_STATE& state = *c.State;
    if (state.State == TCP_STATE_FAILED && (s.Flags & kAck) && (s.Flags & kRst)) {
        if (sink.Enabled(DIAG_TCP_REFUSED))
            sink.Raise(kTransport, DIAG_TCP_REFUSED);
        return true;
    }
    if (sink.Enabled(DIAG_TCP_REPEATED_CONNECT) && s.Flags == kSyn) {
        if (state.FramesFrom2 == 0.0 && state.ConnectAttempts > 0)
            sink.Raise(kTransport, DIAG_TCP_REPEATED_CONNECT, static_cast<double>(state.ConnectAttempts));
        return true;
    }
    if (s.Flags & kRst) {
        DiagnoseReset(sink, c, s);
        return true;
    }
    return false;
}

// 5. Retransmission rate, latched.
void DiagnoseRetransmissions(const EventSink& sink, TCP_CONNECTION_STATE* state)
{
    if (!sink.Enabled(DIAG_TCP_RETRANSMISSIONS) || (state->Raised & RAISED_TOO_MANY_RETRANSMISSIONS) ||
        state->Retransmission != 1 || !(state->Frames > 10.0))
        return;
    const double rate = state->Retransmissions / state->Frames * 100.0;
    if (rate >= sink.Threshold(DIAG_TCP_RETRANSMISSIONS)) {
        sink.Raise(kTransport, DIAG_TCP_RETRANSMISSIONS, rate);
        state->Raised |= RAISED_TOO_MANY_RETRANSMISSIONS;
    }
}

// 6-8. A low window, a window frozen low (latched) and a zero window held too long (latched).
void DiagnoseWindow(const EventSink& sink, TCP_CONNECTION_STATE* state, const SegmentView& s)
{
    // The segment's window against the largest its own end advertised (the analysis has just noted
    // the segment's end as the last one heard from).
    const WORD maxWindow = state->MaxWindowOf[state->LastFromAddress1 != 0 ? 1 : 0];
    if (sink.Enabled(DIAG_TCP_LOW_WINDOW) && state->State == TCP_STATE_ESTABLISHED && maxWindow != 0) {
        const double share = static_cast<double>(s.Window) / maxWindow * 100.0;
        if (share <= sink.Threshold(DIAG_TCP_LOW_WINDOW))
            sink.Raise(kTransport, DIAG_TCP_LOW_WINDOW, share);
    }
    if (sink.Enabled(DIAG_TCP_WINDOW_FROZEN) && !(state->Raised & RAISED_WINDOW_FROZEN) &&
        state->SameWindowCount >= 3.0 && maxWindow != 0 &&
        static_cast<double>(s.Window) / maxWindow * 100.0 <= sink.Threshold(DIAG_TCP_WINDOW_FROZEN)) {
        sink.Raise(kTransport, DIAG_TCP_WINDOW_FROZEN, static_cast<double>(s.Window), state->WindowChangePacket);
        state->Raised |= RAISED_WINDOW_FROZEN;
    }
    if (sink.Enabled(DIAG_TCP_ZERO_WINDOW) && !(state->Raised & RAISED_ZERO_WINDOW) && state->ZeroWindowTime != 0) {
        const int64_t held = Milliseconds(state->LastTime, state->ZeroWindowTime);
        if (held >= sink.Threshold(DIAG_TCP_ZERO_WINDOW)) {
            sink.Raise(kTransport, DIAG_TCP_ZERO_WINDOW, static_cast<double>(held), state->ZeroWindowPacket);
            state->Raised |= RAISED_ZERO_WINDOW;
        }
    }
}

// 9. An acknowledgement slower than the connection's average by the threshold.
void DiagnoseSlowAck(const EventSink& sink, const TCP_CONNECTION_STATE& state, const SegmentView& s)
{
    if (!sink.Enabled(DIAG_TCP_SLOW_ACK) || !(s.Flags & kAck) || state.PreviousAckTime <= 1)
        return;
    const ULONGLONG elapsed = ElapsedTicks(state.LastTime, state.PreviousAckTime);
    const ULONGLONG limit =
        static_cast<ULONGLONG>(std::max(0, sink.Threshold(DIAG_TCP_SLOW_ACK))) * kTicksPerMs + state.AverageAckTime;
    if (elapsed >= limit)
        sink.Raise(kTransport, DIAG_TCP_SLOW_ACK, static_cast<double>(elapsed / kTicksPerMs), state.PreviousAckPacket);
}

void RunAppRule(const EventSink& sink, const AppRule& rule, const TCP_CONNECTION_STATE& state, const SegmentView& s)
{
    if (!sink.Enabled(rule.Kind))
        return;
    const int threshold = sink.Threshold(rule.Kind);
    const bool connect = (s.Flags & kAck) && (s.Flags & kSyn);
    const bool response = (s.Flags & kAck) && !(s.Flags & kSyn);
    switch (rule.Test) {
    case AppTest::NumericError:
        if (IsNumericErrorReply(s.Data, s.DataLength))
            sink.Raise(kApplication, rule.Kind);
        break;
    case AppTest::Pop3Error:
        if (IsPop3ErrorReply(s.Data, s.DataLength))
            sink.Raise(kApplication, rule.Kind);
        break;
    case AppTest::Connect:
        if (connect && s.Gap > 0 && state.SynOnly == 1 && s.Gap >= threshold)
            sink.Raise(kApplication, rule.Kind, static_cast<double>(s.Gap), state.AnsweredRequestPacket);
        break;
    case AppTest::DataResponse:
    case AppTest::SqlResponse:
        if (response && state.AnsweredDataTime != 0 && s.DataReply >= threshold &&
            (rule.Test == AppTest::DataResponse || state.SynOnly == 1))
            sink.Raise(kApplication, rule.Kind, static_cast<double>(s.DataReply), state.AnsweredDataPacket);
        break;
    case AppTest::RequestResponse:
        if (response && state.SynOnly == 1 && s.Reply >= 0 && s.Reply >= threshold)
            sink.Raise(kApplication, rule.Kind, static_cast<double>(s.Reply), state.AnsweredRequestPacket);
        break;
    case AppTest::GapResponse:
        if (response && state.SynOnly == 1 && s.Gap >= threshold)
            sink.Raise(kApplication, rule.Kind, static_cast<double>(s.Gap), state.AnsweredRequestPacket);
        break;
    }
}

// 10. The service's application tests, the HTTP status kinds between its early and late kinds.
void DiagnoseApplication(const EventSink& sink, const ConnectionView& c, const SegmentView& s)
{
    const AppRuleSpan* span = RuleSpanOf(c.Service);
    for (size_t i = span->First; i < span->Split; ++i)
        RunAppRule(sink, kAppRules[i], *c.State, s);
    // Only an enabled kind raises, so the status is read first: most segments are no HTTP reply.
    const int status = CDiagnosis::ReadHttpStatus(s.Data, s.DataLength);
    if (status >= 0) {
        for (const HttpStatusKind& http : kHttpStatusKinds)
            if (http.Status == status && sink.Enabled(http.Kind))
                sink.Raise(kApplication, http.Kind);
    }
    for (size_t i = span->Split; i < span->End; ++i)
        RunAppRule(sink, kAppRules[i], *c.State, s);
}

// 11. Latches are kept with the connection while it lives: a copy is stored back into its entry, and
// an entry diagnosed in place has them taken back off when the connection is closed or failed.
void KeepLatches(const ConnectionView& c, WORD raisedBefore)
{
    TCP_CONNECTION_STATE* state = c.State;
    const bool lives = state->State != TCP_STATE_CLOSED && state->State != TCP_STATE_FAILED;
    if (c.InPlace) {
        if (!lives)
            state->Raised = raisedBefore;
        return;
    }
    if (lives && c.Store != nullptr && c.Key != nullptr)
        c.Store->SetAt(c.Key, state);
}

// Transport and application events of one TCP segment; the connection's entry keeps a latch that
// changed.
void DiagnoseSegment(const EventSink& sink, CPacket* packet, WORD ipChecksum, const ConnectionView& c)
{
    SegmentView s;
    if (!ReadSegment(packet, *c.State, &s))
        return;
    DiagnoseChecksum(sink, packet, s, ipChecksum);
    if (DiagnoseClosingSegment(sink, c, s))
        return;
    TCP_CONNECTION_STATE* state = c.State;
    const WORD raisedBefore = state->Raised;
    DiagnoseRetransmissions(sink, state);
    DiagnoseWindow(sink, state, s);
    DiagnoseSlowAck(sink, *state, s);
    DiagnoseApplication(sink, c, s);
    if (state->Raised != raisedBefore)
        KeepLatches(c, raisedBefore);
}

// The ICMP or ICMPv6 error reports of the rows' types and codes; the message must hold `minimum` bytes.
template <size_t N>
void DiagnoseIcmp(const EventSink& sink, CPacket* packet, const IcmpKind (&kinds)[N], size_t minimum)
{
    const CBoundedReader icmp = packet->GetTransportReader();
    if (!icmp.Has(0, minimum))
        return;
    const int type = icmp.U8(0);
    const int code = icmp.U8Or(1, -1);
    for (const IcmpKind& row : kinds) {
        if (row.Type != type || (row.Code >= 0 && row.Code != code))
            continue;
        if (sink.Enabled(row.Kind))
            sink.Raise(kNetwork, row.Kind);
    }
}

// The IPv4 frame's events. 0 when its header is longer than the captured bytes.
BOOL DiagnoseIPv4(const EventSink& sink, CPacket* packet, const ConnectionView& c)
{
    // Nothing is examined of a datagram whose total length does not cover the fixed header.
    if (!packet->GetIPReader().Has(0, 20))
        return TRUE;
    const CBoundedReader ip = packet->GetNetworkReader();
    const WORD checksum = ip.BE16(10);
    const int protocol = packet->GetIPProtocol();
    if (protocol == 1)
        DiagnoseIcmp(sink, packet, kIcmpKinds, 1);
    else if (protocol == 6)
        DiagnoseSegment(sink, packet, checksum, c);
    if (sink.Enabled(DIAG_IPV4_ZERO_ADDRESS) && ip.BE32(16) == 0)
        sink.Raise(kNetwork, DIAG_IPV4_ZERO_ADDRESS);
    if (sink.Enabled(DIAG_IPV4_TTL_LOW) && ip.U8(8) < 2)
        sink.Raise(kNetwork, DIAG_IPV4_TTL_LOW);
    const UINT headerLength = (ip.U8(0) & 0x0Fu) * 4u;
    if (!ip.Has(0, headerLength))
        return 0;
    if (sink.Enabled(DIAG_IPV4_CHECKSUM) && !(checksum == 0 && sink.Threshold(DIAG_IPV4_CHECKSUM) != 0)) {
        const BYTE* header = ip.Bytes(0, headerLength);
        const WORD computed = CPacket::InternetChecksum(static_cast<int>(headerLength), header, header + 10);
        if (computed != 0 && computed != checksum)
            sink.Raise(kNetwork, DIAG_IPV4_CHECKSUM);
    }
    return TRUE;
}

void DiagnoseIPv6(const EventSink& sink, CPacket* packet, const ConnectionView& c)
{
    const int protocol = packet->GetIPProtocol();
    if (protocol == 6)
        DiagnoseSegment(sink, packet, 0xFFFF, c);
    else if (protocol == 58)
        DiagnoseIcmp(sink, packet, kIcmpv6Kinds, 2);
}

// The frame's events, the connection's as the TCP analysis left them.
BOOL DiagnoseConnection(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters, ULONGLONG frameBase,
                        ULONGLONG* eventCounter, CPacket* packet, const ConnectionView& connection, CDiagnosisEvents* table)
{
    const int etherType = packet->GetEtherType();
    if (etherType != ETHERTYPE_IPV4 && etherType != ETHERTYPE_IPV6)
        return TRUE;
    // A frame whose addresses were not captured is not diagnosed.
    FrameDescription frame{packet, etherType, frameBase, {}};
    if (!packet->GetNetworkAddresses(&frame.Addresses))
        return 0;
    DIAGNOSIS_EVENT event;  // cleared when the first event is raised
    const EventSink sink{profile, counters, eventCounter, table, &event, &frame};
    if (etherType == ETHERTYPE_IPV4)
        return DiagnoseIPv4(sink, packet, connection);
    DiagnoseIPv6(sink, packet, connection);
    return TRUE;
}

}  // namespace

int CDiagnosis::ReadHttpStatus(const BYTE* data, UINT length)
{
    // The cheap tests first: the printable scan reads the whole payload.
    if (data == nullptr || length <= 9 || std::memcmp(data, "HTTP/", 5) != 0 || !Textual(data, length) ||
        !LineComplete(data, length))
        return -1;
    const BYTE* blank = static_cast<const BYTE*>(std::memchr(data, ' ', length));
    if (blank == nullptr || blank + 1 >= data + length)
        return -1;
    // A status code has three digits: more would only overflow.
    int status = 0;
    int digits = 0;
    for (const BYTE* p = blank + 1; p < data + length && digits < 3 && IsDigit(*p); ++p, ++digits)
        status = status * 10 + (*p - '0');
    return digits > 0 ? status : -1;
}

LONG CDiagnosis::AddDiagnosisEvent(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters,
                                   ULONGLONG* eventCounter, BYTE group, WORD kind, DIAGNOSIS_EVENT* event,
                                   CDiagnosisEvents* table)
{
    if (kind > DIAGNOSIS_LAST_KIND || group > DIAGNOSIS_GROUP_NETWORK)
        return 0;
    *eventCounter += 1;
    event->Sequence = *eventCounter;
    event->Kind = kind;
    event->Group = group;
    const int severity = profile->Diagnosis[kind].Severity;
    if (severity >= 0 && severity <= 3) {
        if (counters.BySeverity != nullptr)
            counters.BySeverity[severity] += 1.0;
        if (counters.ByGroup != nullptr)
            counters.ByGroup[group] += 1.0;
    }
    return table->Add(*event);
}

BOOL CDiagnosis::DiagnoseFrame(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters,
                               ULONGLONG frameBase, ULONGLONG* eventCounter, int service, CPacket* packet,
                               const CONNECTION_KEY* key, TCP_CONNECTION_STATE* state, CBinaryHashTable* store,
                               CDiagnosisEvents* table) const
{
    return DiagnoseConnection(profile, counters, frameBase, eventCounter, packet, {service, key, state, store, false},
                              table);
}

BOOL CDiagnosis::DiagnoseFrameInStore(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters,
                                      ULONGLONG frameBase, ULONGLONG* eventCounter, int service, CPacket* packet,
                                      TCP_CONNECTION_STATE* stored, CDiagnosisEvents* table) const
{
    return DiagnoseConnection(profile, counters, frameBase, eventCounter, packet,
                              {service, nullptr, stored, nullptr, true}, table);
}
