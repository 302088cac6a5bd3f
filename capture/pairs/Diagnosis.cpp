#include "Diagnosis.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ApplicationEvents.h"
#include "CaptureFilterProfile.h"
#include "FrameBytes.h"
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

bool Enabled(const CAPTURE_FILTER_PROFILE* profile, WORD kind)
{
    return kind <= DIAGNOSIS_LAST_KIND && profile->Diagnosis[kind].Enabled != 0;
}

int Threshold(const CAPTURE_FILTER_PROFILE* profile, WORD kind)
{
    return profile->Diagnosis[kind].Threshold;
}

// Milliseconds from earlier to later, 0 when time ran backwards.
int64_t Milliseconds(ULONGLONG later, ULONGLONG earlier)
{
    return static_cast<int64_t>(ElapsedTicks(later, earlier) / kTicksPerMs);
}

// The segment's user data within the captured bytes.
const BYTE* SegmentData(CPacket* packet, UINT* length)
{
    UINT available = 0;
    const BYTE* data = packet->GetPayload(&available);
    *length = data != nullptr ? std::min(available, CapturedAfter(packet, data)) : 0;
    return *length > 0 ? data : nullptr;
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

// The examination of one TCP segment, with the values its tests share.
struct SegmentView {
    BYTE Flags;
    UINT Window;
    const BYTE* Data;
    UINT DataLength;
    int64_t Gap;         // G, -1 when the last two times are equal
    int64_t Reply;       // R, -1 without an answered request
};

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
                                   CQueueArray* table)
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
    return table->Add(sizeof(*event), event);
}

void CDiagnosis::DiagnoseApplicationReplies(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters,
                                            ULONGLONG* eventCounter, WORD ipChecksum, int service, CPacket* packet,
                                            const CONNECTION_KEY* key, TCP_CONNECTION_STATE* state,
                                            CBinaryHashTable* store, CQueueArray* table,
                                            DIAGNOSIS_EVENT* event) const
{
    UINT tcpLength = 0;
    const BYTE* tcp = packet->GetTransportHeader(&tcpLength);
    tcpLength = std::min(tcpLength, CapturedAfter(packet, tcp));
    // The window field ends at byte 16.
    if (state->Analysed != 255 || tcp == nullptr || tcpLength < 16)
        return;
    auto raise = [&](BYTE group, WORD kind) {
        AddDiagnosisEvent(profile, counters, eventCounter, group, kind, event, table);
    };
    SegmentView s{};
    s.Flags = tcp[13];
    s.Window = ReadBE16(tcp + 14);
    s.Data = SegmentData(packet, &s.DataLength);
    s.Gap = state->LastTime == state->PreviousTime ? -1 : Milliseconds(state->LastTime, state->PreviousTime);
    s.Reply = state->AnsweredRequestTime == 0 ? -1 : Milliseconds(state->LastTime, state->AnsweredRequestTime);
    const BYTE t = DIAGNOSIS_GROUP_TRANSPORT;

    // 1. Checksum.
    if (Enabled(profile, DIAG_TCP_CHECKSUM) && ipChecksum != 0 && s.Data != nullptr && !packet->IsPPPoEIP() &&
        tcpLength >= 18) {
        const WORD stored = static_cast<WORD>(ReadBE16(tcp + 16));
        if (!(stored == 0 && Threshold(profile, DIAG_TCP_CHECKSUM) != 0)) {
            const WORD computed = packet->ComputeTransportChecksum();
            if (computed != 0 && computed != stored)
                raise(t, DIAG_TCP_CHECKSUM);
        }
    }
    // 2. Refused.
    if (state->State == TCP_STATE_FAILED && (s.Flags & kAck) && (s.Flags & kRst)) {
        if (Enabled(profile, DIAG_TCP_REFUSED))
            raise(t, DIAG_TCP_REFUSED);
        return;
    }
    // 3. Repeated connection attempt.
    if (Enabled(profile, DIAG_TCP_REPEATED_CONNECT) && s.Flags == kSyn) {
        if (state->FramesFrom2 == 0.0 && state->ConnectAttempts > 0) {
            event->Value = static_cast<double>(state->ConnectAttempts);
            raise(t, DIAG_TCP_REPEATED_CONNECT);
        }
        return;
    }
    // 4. Resets.
    if (s.Flags & kRst) {
        if (service == PORT_SERVICE_FTP_DATA && state->SynOnly == 1 && state->FramesFrom2 == 1.0) {
            if (Enabled(profile, DIAG_FTP_DATA_FAILURE))
                raise(DIAGNOSIS_GROUP_APPLICATION, DIAG_FTP_DATA_FAILURE);
        } else if (s.Gap > 0 && s.Gap / 1000 >= Threshold(profile, DIAG_TCP_RESET_INACTIVE) &&
                   state->AnsweredRequestPacket != 0) {
            if (Enabled(profile, DIAG_TCP_RESET_INACTIVE)) {
                event->Value = static_cast<double>(s.Gap);
                event->RelatedPacket = state->AnsweredRequestPacket;
                raise(t, DIAG_TCP_RESET_INACTIVE);
            }
        } else if (Enabled(profile, DIAG_TCP_RESET)) {
            raise(t, DIAG_TCP_RESET);
        }
        return;
    }
    const WORD raisedBefore = state->Raised;
    // 5. Retransmission rate.
    if (Enabled(profile, DIAG_TCP_RETRANSMISSIONS) && !(state->Raised & RAISED_TOO_MANY_RETRANSMISSIONS) &&
        state->Retransmission == 1 && state->Frames > 10.0) {
        const double rate = state->Retransmissions / state->Frames * 100.0;
        if (rate >= Threshold(profile, DIAG_TCP_RETRANSMISSIONS)) {
            event->Value = rate;
            raise(t, DIAG_TCP_RETRANSMISSIONS);
            state->Raised |= RAISED_TOO_MANY_RETRANSMISSIONS;
        }
    }
    // 6. Low window.
    if (Enabled(profile, DIAG_TCP_LOW_WINDOW) && state->State == TCP_STATE_ESTABLISHED && state->MaxWindow != 0) {
        const double share = static_cast<double>(s.Window) / state->MaxWindow * 100.0;
        if (share <= Threshold(profile, DIAG_TCP_LOW_WINDOW)) {
            event->Value = share;
            raise(t, DIAG_TCP_LOW_WINDOW);
        }
    }
    // 7. Frozen window.
    if (Enabled(profile, DIAG_TCP_WINDOW_FROZEN) && !(state->Raised & RAISED_WINDOW_FROZEN) &&
        state->SameWindowCount >= 3.0 && state->MaxWindow != 0 &&
        static_cast<double>(s.Window) / state->MaxWindow * 100.0 <= Threshold(profile, DIAG_TCP_WINDOW_FROZEN)) {
        event->Value = static_cast<double>(s.Window);
        event->RelatedPacket = state->WindowChangePacket;
        raise(t, DIAG_TCP_WINDOW_FROZEN);
        state->Raised |= RAISED_WINDOW_FROZEN;
    }
    // 8. Zero window held too long.
    if (Enabled(profile, DIAG_TCP_ZERO_WINDOW) && !(state->Raised & RAISED_ZERO_WINDOW) && state->ZeroWindowTime != 0) {
        const int64_t held = Milliseconds(state->LastTime, state->ZeroWindowTime);
        if (held >= Threshold(profile, DIAG_TCP_ZERO_WINDOW)) {
            event->Value = static_cast<double>(held);
            event->RelatedPacket = state->ZeroWindowPacket;
            raise(t, DIAG_TCP_ZERO_WINDOW);
            state->Raised |= RAISED_ZERO_WINDOW;
        }
    }
    // 9. Slow acknowledgement.
    if (Enabled(profile, DIAG_TCP_SLOW_ACK) && (s.Flags & kAck) && state->PreviousAckTime > 1) {
        const ULONGLONG elapsed = ElapsedTicks(state->LastTime, state->PreviousAckTime);
        const ULONGLONG limit =
            static_cast<ULONGLONG>(std::max(0, Threshold(profile, DIAG_TCP_SLOW_ACK))) * kTicksPerMs +
            state->AverageAckTime;
        if (elapsed >= limit) {
            event->Value = static_cast<double>(elapsed / kTicksPerMs);
            event->RelatedPacket = state->PreviousAckPacket;
            raise(t, DIAG_TCP_SLOW_ACK);
        }
    }
    // 10. Application tests.
    const bool connect = (s.Flags & kAck) && (s.Flags & kSyn);
    const bool response = (s.Flags & kAck) && !(s.Flags & kSyn);
    const int64_t dataReply = Milliseconds(state->LastTime, state->AnsweredDataTime);
    auto runRule = [&](const AppRule& rule) {
        if (!Enabled(profile, rule.Kind))
            return;
        const int threshold = Threshold(profile, rule.Kind);
        const BYTE a = DIAGNOSIS_GROUP_APPLICATION;
        switch (rule.Test) {
        case AppTest::NumericError:
            if (IsNumericErrorReply(s.Data, s.DataLength))
                raise(a, rule.Kind);
            break;
        case AppTest::Pop3Error:
            if (IsPop3ErrorReply(s.Data, s.DataLength))
                raise(a, rule.Kind);
            break;
        case AppTest::Connect:
            if (connect && s.Gap > 0 && state->SynOnly == 1 && s.Gap >= threshold) {
                event->Value = static_cast<double>(s.Gap);
                event->RelatedPacket = state->AnsweredRequestPacket;
                raise(a, rule.Kind);
            }
            break;
        case AppTest::DataResponse:
        case AppTest::SqlResponse:
            if (response && state->AnsweredDataTime != 0 && dataReply >= threshold &&
                (rule.Test == AppTest::DataResponse || state->SynOnly == 1)) {
                event->Value = static_cast<double>(dataReply);
                event->RelatedPacket = state->AnsweredDataPacket;
                raise(a, rule.Kind);
            }
            break;
        case AppTest::RequestResponse:
            if (response && state->SynOnly == 1 && s.Reply >= 0 && s.Reply >= threshold) {
                event->Value = static_cast<double>(s.Reply);
                event->RelatedPacket = state->AnsweredRequestPacket;
                raise(a, rule.Kind);
            }
            break;
        case AppTest::GapResponse:
            if (response && state->SynOnly == 1 && s.Gap >= threshold) {
                event->Value = static_cast<double>(s.Gap);
                event->RelatedPacket = state->AnsweredRequestPacket;
                raise(a, rule.Kind);
            }
            break;
        }
    };
    const AppRuleSpan* span = RuleSpanOf(service);
    for (size_t i = span->First; i < span->Split; ++i)
        runRule(kAppRules[i]);
    // Only an enabled kind raises, so the status is read first: most segments are no HTTP reply.
    const int status = ReadHttpStatus(s.Data, s.DataLength);
    if (status >= 0) {
        for (const HttpStatusKind& http : kHttpStatusKinds)
            if (http.Status == status && Enabled(profile, http.Kind))
                raise(DIAGNOSIS_GROUP_APPLICATION, http.Kind);
    }
    for (size_t i = span->Split; i < span->End; ++i)
        runRule(kAppRules[i]);

    // 11. Latches are kept with the connection while it lives.
    if (state->Raised != raisedBefore && state->State != TCP_STATE_CLOSED && state->State != TCP_STATE_FAILED &&
        store != nullptr && key != nullptr)
        store->SetAt(key, state);
}

BOOL CDiagnosis::DiagnoseFrame(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters,
                               ULONGLONG frameBase, ULONGLONG* eventCounter, int service, CPacket* packet,
                               const CONNECTION_KEY* key, TCP_CONNECTION_STATE* state, CBinaryHashTable* store,
                               CQueueArray* table) const
{
    const int etherType = packet->GetEtherType();
    if (etherType != ETHERTYPE_IPV4 && etherType != ETHERTYPE_IPV6)
        return TRUE;
    const bool v6 = etherType == ETHERTYPE_IPV6;
    DIAGNOSIS_EVENT event{};
    event.Packet = frameBase + 1;
    ULONGLONG timestamp = 0;
    packet->GetTimestamp(&timestamp);
    event.Time = timestamp;
    event.VlanId = packet->GetVLANID();
    event.EtherType = static_cast<DWORD>(etherType);
    const int protocol = packet->GetIPProtocol();
    event.IPProtocol = protocol >= 0 ? static_cast<DWORD>(protocol) : 0;
    if (protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP) {
        const int source = packet->GetSourcePort();
        const int destination = packet->GetDestinationPort();
        event.SourcePort = source > 0 ? static_cast<DWORD>(source) : 0;
        event.DestinationPort = destination > 0 ? static_cast<DWORD>(destination) : 0;
    }
    UINT ipLength = 0;
    const BYTE* ip = packet->GetIPHeader(&ipLength);
    const UINT captured = CapturedAfter(packet, ip);
    if (ip == nullptr || captured < (v6 ? 40u : 20u))
        return 0;
    const int addressLength = v6 ? 16 : 4;
    std::memcpy(event.SourceAddress, ip + (v6 ? 8 : 12), static_cast<size_t>(addressLength));
    std::memcpy(event.DestinationAddress, ip + (v6 ? 24 : 16), static_cast<size_t>(addressLength));

    UINT icmpLength = 0;
    const BYTE* icmp = nullptr;
    if (protocol == IP_PROTOCOL_ICMP || protocol == IP_PROTOCOL_ICMPV6) {
        icmp = packet->GetTransportHeader(&icmpLength);
        icmpLength = std::min(icmpLength, CapturedAfter(packet, icmp));
    }
    auto runIcmp = [&](const IcmpKind* kinds, size_t count, UINT minimum) {
        if (icmp == nullptr || icmpLength < minimum)
            return;
        for (size_t i = 0; i < count; ++i) {
            const IcmpKind& row = kinds[i];
            if (row.Type != icmp[0])
                continue;
            if (row.Code >= 0 && (icmpLength < 2 || row.Code != icmp[1]))
                continue;
            if (Enabled(profile, row.Kind))
                AddDiagnosisEvent(profile, counters, eventCounter, DIAGNOSIS_GROUP_NETWORK, row.Kind, &event, table);
        }
    };

    if (!v6) {
        if (ipLength < 20)
            return TRUE;
        const WORD checksum = static_cast<WORD>(ReadBE16(ip + 10));
        if (protocol == IP_PROTOCOL_ICMP)
            runIcmp(kIcmpKinds, std::size(kIcmpKinds), 1);
        else if (protocol == IP_PROTOCOL_TCP)
            DiagnoseApplicationReplies(profile, counters, eventCounter, checksum, service, packet, key, state, store,
                                       table, &event);
        const BYTE g = DIAGNOSIS_GROUP_NETWORK;
        if (Enabled(profile, DIAG_IPV4_ZERO_ADDRESS) && std::memcmp(ip + 16, "\0\0\0\0", 4) == 0)
            AddDiagnosisEvent(profile, counters, eventCounter, g, DIAG_IPV4_ZERO_ADDRESS, &event, table);
        if (Enabled(profile, DIAG_IPV4_TTL_LOW) && ip[8] < 2)
            AddDiagnosisEvent(profile, counters, eventCounter, g, DIAG_IPV4_TTL_LOW, &event, table);
        const UINT headerLength = (ip[0] & 0x0Fu) * 4u;
        if (headerLength > captured)
            return 0;
        if (Enabled(profile, DIAG_IPV4_CHECKSUM) && !(checksum == 0 && Threshold(profile, DIAG_IPV4_CHECKSUM) != 0)) {
            const WORD computed = CPacket::InternetChecksum(static_cast<int>(headerLength), ip, ip + 10);
            if (computed != 0 && computed != checksum)
                AddDiagnosisEvent(profile, counters, eventCounter, g, DIAG_IPV4_CHECKSUM, &event, table);
        }
        return TRUE;
    }
    if (protocol == IP_PROTOCOL_TCP)
        DiagnoseApplicationReplies(profile, counters, eventCounter, 0xFFFF, service, packet, key, state, store, table,
                                   &event);
    else if (protocol == IP_PROTOCOL_ICMPV6)
        runIcmp(kIcmpv6Kinds, std::size(kIcmpv6Kinds), 2);
    return TRUE;
}
