#include "DiagnosisEventTable.h"

#include <algorithm>

namespace {
constexpr DIAGNOSIS_EVENT_KIND Group(const char* name)
{
    return {name, 0, 0};
}
constexpr DIAGNOSIS_EVENT_KIND Event(const char* name)
{
    return {name, 1, 1};
}

constexpr DIAGNOSIS_EVENT_KIND kKinds[DIAGNOSIS_EVENT_KIND_COUNT] = {
    Group("Application Layer"),
    Event("FTP Data Connection Failure"),
    Event("FTP Server Error Response"),
    Event("FTP Server Slow Connect Time"),
    Event("FTP Server Slow Response Time"),
    Event("HTTP 401 Unauthorized Error"),
    Event("HTTP 403 Forbidden Error"),
    Event("HTTP 404 Not Found Error"),
    Event("HTTP 407 Proxy Authentication Required"),
    Event("HTTP 500 Internal Server Error"),
    Event("HTTP 502 Bad Gateway"),
    Event("HTTP 503 Service Unavailable"),
    Event("HTTP Server Slow Connect Time"),
    Event("HTTP Server Slow Response Time"),
    Event("HTTP (SSL) Server Slow Connect Time"),
    Event("HTTP (SSL) Server Slow Response Time"),
    Event("IMAP4 Server Slow Connect Time"),
    Event("IMAP4 Server Slow Response Time"),
    Event("LDAP Server Slow Connect Time"),
    Event("LDAP Server Slow Response Time"),
    Event("NetBIOS Session Slow Connect Time"),
    Event("NetBIOS Session Slow Response Time"),
    Event("NNTP Server Slow Connect Time"),
    Event("NNTP Server Slow Response Time"),
    Event("Oracle Server Slow Connect Time"),
    Event("Oracle Server Slow Response Time"),
    Event("POP3 Server Error Response"),
    Event("POP3 Server Slow Connect Time"),
    Event("POP3 Server Slow Response Time"),
    Event("SAP R3 Server Slow Connect Time"),
    Event("SAP R3 Server Slow Response Time"),
    Event("SMTP Server Error Response"),
    Event("SMTP Server Slow Connect Time"),
    Event("SMTP Server Slow Response Time"),
    Event("SQL Server Slow Connect Time"),
    Event("SQL Server Slow Response Time"),
    Group("Transport Layer"),
    Event("TCP Connection Refused"),
    Event("TCP Fast Retransmissions"),
    Event("TCP Invalid Checksum"),
    Event("TCP Low Window"),
    Event("TCP Repeated Connect Attempt"),
    Event("TCP Reset Connection"),
    Event("TCP Reset Inactive Connection"),
    Event("TCP Retransmissions"),
    Event("TCP Slow Ack"),
    Event("TCP Too Many Retransmissions"),
    Event("TCP Window Frozen"),
    Event("TCP Zero Window Too Long"),
    Group("Network Layer"),
    Event("ICMPv4 Parameter Problem"),
    Event("ICMPv4 Host Prohibited"),
    Event("ICMPv4 Network Prohibited"),
    Event("ICMPv4 Host Redirect"),
    Event("ICMPv4 Network Redirect"),
    Event("ICMPv4 Host Unreachable"),
    Event("ICMPv4 Network Unreachable"),
    Event("ICMPv4 Port Unreachable"),
    Event("ICMPv4 Protocol Unreachable"),
    Event("ICMPv4 Source Quench"),
    Event("ICMPv4 Time Exceeded"),
    Event("ICMPv6 Host Prohibited"),
    Event("ICMPv6 Parameter Problem"),
    Event("ICMPv6 Packet Too Big"),
    Event("ICMPv6 Time Exceeded"),
    Event("ICMPv6 Host Unreachable"),
    Event("ICMPv6 Network Unreachable"),
    Event("ICMPv6 Port Unreachable"),
    Event("IPv4 Invalid Checksum"),
    Event("IPv4 TTL Too Low"),
    Event("IPv4 Zero Broadcast Address"),
};

// The texts that several kinds share.
#define BUSY_SERVER(p) \
    "The " p " server is servicing a large number of connections or the host has insufficient resources " \
    "to process the request."
#define SLOW_CONNECT(article, p) \
    "The time taken by the server to respond to " article " " p " connect request exceeded the threshold."
#define SLOW_RESPONSE(p) "The response time from the " p " server is greater than or equal to the threshold."
#define HTTP_CODE(code) "The HTTP server returned a response code " code " to the client."
#define ICMP4(message) "A node received an ICMPv4 " message " message."
#define ICMP6(message) "A node received an ICMPv6 " message " message."

constexpr const char* kBadChecksumCauses =
    "There is faulty hardware on the network.\n\nIf all local packets have a zero checksum, then 'checksum "
    "offload' is enabled for the network adapter.";
constexpr const char* kProhibitedCauses =
    "A router or firewall on the path administratively prohibits communication with the destination.";

constexpr DIAGNOSIS_EVENT_HELP kHelp[DIAGNOSIS_EVENT_KIND_COUNT] = {
    {"", ""},
    {"A FTP data connection was attempted, but was rejected by the host.",
     "The FTP data port is blocked at the firewall.\n\nThe FTP server does not accept PASV FTP data connections."},
    {"The FTP server returned an error response code to the client.",
     "The client sent a command that the FTP server could not carry out.\n\nThe user is not allowed to access "
     "the requested file or folder."},
    {SLOW_CONNECT("a", "FTP"), BUSY_SERVER("FTP")},
    {SLOW_RESPONSE("FTP"), BUSY_SERVER("FTP")},
    {HTTP_CODE("401"),
     "The request requires user authentication, and the client sent no credentials or credentials that were "
     "refused."},
    {HTTP_CODE("403"), "The HTTP server understood the request but refuses to fulfill it."},
    {HTTP_CODE("404"),
     "The HTTP server has not found anything matching the requested URL.\n\nA link refers to a page that was "
     "moved or removed."},
    {HTTP_CODE("407"), "The client must first authenticate itself with the proxy."},
    {HTTP_CODE("500"),
     "The HTTP server encountered an unexpected condition which prevented it from fulfilling the request."},
    {HTTP_CODE("502"),
     "While acting as a gateway or proxy, the HTTP server received an invalid response from the upstream server "
     "it accessed in attempting to fulfill the request."},
    {HTTP_CODE("503"),
     "The HTTP server is currently unable to handle the request due to a temporary overloading or maintenance "
     "of the server."},
    {SLOW_CONNECT("an", "HTTP"), BUSY_SERVER("HTTP")},
    {SLOW_RESPONSE("HTTP"), BUSY_SERVER("HTTP")},
    {SLOW_CONNECT("an", "HTTPS"), BUSY_SERVER("HTTPS")},
    {SLOW_RESPONSE("HTTPS"), BUSY_SERVER("HTTPS")},
    {SLOW_CONNECT("an", "IMAP4"), BUSY_SERVER("IMAP4")},
    {SLOW_RESPONSE("IMAP4"), BUSY_SERVER("IMAP4")},
    {SLOW_CONNECT("an", "LDAP"), BUSY_SERVER("LDAP")},
    {SLOW_RESPONSE("LDAP"), BUSY_SERVER("LDAP")},
    {SLOW_CONNECT("a", "NetBIOS Session"), BUSY_SERVER("NetBIOS Session")},
    {SLOW_RESPONSE("NetBIOS Session"), BUSY_SERVER("NetBIOS Session")},
    {SLOW_CONNECT("an", "NNTP"), BUSY_SERVER("NNTP")},
    {SLOW_RESPONSE("NNTP"), BUSY_SERVER("NNTP")},
    {SLOW_CONNECT("a", "SQL*Net"), BUSY_SERVER("SQL*Net")},
    {SLOW_RESPONSE("SQL*Net"), BUSY_SERVER("SQL*Net")},
    {"The POP3 server returned an error response to the client.",
     "The client sent a command that the POP3 server could not carry out.\n\nThe POP3 server refused the user "
     "name or password."},
    {SLOW_CONNECT("a", "POP3"), BUSY_SERVER("POP3")},
    {SLOW_RESPONSE("POP3"), BUSY_SERVER("POP3")},
    {SLOW_CONNECT("a", "SAP R3"), BUSY_SERVER("SAP R3")},
    {SLOW_RESPONSE("SAP R3"), BUSY_SERVER("SAP R3")},
    {"The SMTP server returned an error response code to the client.",
     "The client sent a command that the SMTP server could not carry out.\n\nThe SMTP server refused to relay "
     "mail for the sender or the recipient."},
    {SLOW_CONNECT("an", "SMTP"), BUSY_SERVER("SMTP")},
    {SLOW_RESPONSE("SMTP"), BUSY_SERVER("SMTP")},
    {SLOW_CONNECT("a", "SQL Server"), BUSY_SERVER("SQL")},
    {SLOW_RESPONSE("SQL"), BUSY_SERVER("SQL")},
    {"", ""},
    {"An attempt to establish a TCP connection has been rejected by the host.",
     "The client is connecting to a port that is not open on the host.\n\nThe host has insufficient resources "
     "to accept the connection."},
    {"A TCP segment was retransmitted sooner after its first transmission than the retransmission time "
     "threshold.",
     "The sender did not wait long enough for an acknowledgement before retransmitting.\n\nPackets are being "
     "delayed on the network."},
    {"The TCP checksum of a packet is different from the checksum calculated by Veltrix.", kBadChecksumCauses},
    {"The TCP window size advertised by a host has dropped below a percentage of its maximum window size.",
     "The receiving application is not reading data fast enough.\n\nThe host has insufficient resources to "
     "process the incoming data."},
    {"A client has repeatedly attempted to establish a TCP connection with a host that does not answer.",
     "The host is down or unreachable.\n\nA firewall is silently dropping connection requests to the port."},
    {"A TCP connection was reset by one of its ends.",
     "The application closed the connection abnormally.\n\nThe host received a packet for a connection that it "
     "does not know."},
    {"A TCP connection was reset after it had been idle for longer than the threshold.",
     "The application closes idle connections with a reset.\n\nA firewall or proxy timed out the idle "
     "connection."},
    {"A TCP segment has been retransmitted.",
     "Packets are being lost on the network.\n\nThe receiver is congested and is dropping packets."},
    {"The time that either end of a connection takes to acknowledge data exceeds the average ACK time of the "
     "connection plus the threshold.",
     "ACK packets are being sent via a slower network path.\n\nNetwork bandwidth utilization is high."},
    {"The percentage of retransmitted segments in a TCP connection exceeds the threshold.",
     "There is a high rate of packet loss on the network path.\n\nThere is faulty hardware on the network."},
    {"The TCP window size has been the same for three or more consecutive packets and has dropped below a "
     "percentage of the maximum window size.",
     "One side of the connection is not processing packets fast enough, leading to an insufficient buffer "
     "condition."},
    {"A host has advertised a TCP window size of zero for longer than the threshold.",
     "The receiving application has stopped reading data from the connection.\n\nThe host has insufficient "
     "resources to process the incoming data."},
    {"", ""},
    {ICMP4("parameter problem"), "An invalid parameter was detected in the IPv4 header of the packet."},
    {ICMP4("host prohibited"), kProhibitedCauses},
    {ICMP4("network prohibited"), kProhibitedCauses},
    {ICMP4("host redirect"),
     "A router knows a better route to the destination host through another router on the same network.\n\nThe "
     "sender's default gateway is not the best route to the destination."},
    {ICMP4("network redirect"),
     "A router knows a better route to the destination network through another router on the same "
     "network.\n\nThe sender's default gateway is not the best route to the destination."},
    {ICMP4("host unreachable"),
     "The destination host is down or does not answer ARP requests.\n\nThere is no route to the destination "
     "host."},
    {ICMP4("network unreachable"),
     "There is no route to the destination network.\n\nA router's routing table is incomplete."},
    {ICMP4("port unreachable"), "No application on the destination host is listening on the destination port."},
    {ICMP4("protocol unreachable"), "The destination host does not support the transport protocol of the packet."},
    {ICMP4("source quench"),
     "A router or host is congested and asks the sender to reduce its transmission rate."},
    {ICMP4("time exceeded"),
     "The time-to-live of the packet expired in transit.\n\nThe packet is looping.\n\nThe fragments of a packet "
     "were not all received in time for reassembly."},
    {ICMP6("host prohibited"), kProhibitedCauses},
    {ICMP6("parameter problem"),
     "An invalid parameter was detected in the IPv6 header or in an extension header of the packet."},
    {ICMP6("packet too big"),
     "The packet is larger than the MTU of a link on the path to the destination.\n\nPath MTU discovery is in "
     "progress."},
    {ICMP6("time exceeded"),
     "The hop limit of the packet expired in transit.\n\nThe packet is looping.\n\nThe fragments of a packet "
     "were not all received in time for reassembly."},
    {ICMP6("host unreachable"),
     "The destination host is down or does not answer neighbor solicitations.\n\nThere is no route to the "
     "destination host."},
    {ICMP6("network unreachable"),
     "There is no route to the destination network.\n\nA router's routing table is incomplete."},
    {ICMP6("port unreachable"), "No application on the destination host is listening on the destination port."},
    {"The IP checksum of a packet is different from the checksum calculated by Veltrix.", kBadChecksumCauses},
    {"An IP packet with the time-to-live field set to 0 or 1 indicates that the packet is about to expire.",
     "There is a routing table error in the network.\n\nThe packet is looping.\n\nThe sender specified a low "
     "time-to-live (TTL)."},
    {"An IP packet is being transmitted with the obsolete IP broadcast address of 0.0.0.0.",
     "Be sure that the source IPv4 address has the latest operating system or firmware."},
};

#undef BUSY_SERVER
#undef SLOW_CONNECT
#undef SLOW_RESPONSE
#undef HTTP_CODE
#undef ICMP4
#undef ICMP6

constexpr DIAGNOSIS_THRESHOLD_PROPERTY kSlowConnect{"Slow connect time (ms)", 1, 10000, DiagnosisThresholdForm::Number};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kSlowResponse{"Slow response time (ms)", 1, 10000,
                                                     DiagnosisThresholdForm::Number};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kRetransmission{"Retransmission time (ms)", 1, 10000,
                                                       DiagnosisThresholdForm::Number};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kZeroChecksum{"Ignore zero checksum", 0, 1, DiagnosisThresholdForm::TrueFalse};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kWindowSize{"Window size (%)", 1, 100, DiagnosisThresholdForm::Number};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kIdleTime{"Idle time (ms)", 1, 900, DiagnosisThresholdForm::Number};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kSlowAck{"Slow ack time (ms)", 1, 5000, DiagnosisThresholdForm::Number};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kRetransmissions{"Retransmissions (%)", 1, 100, DiagnosisThresholdForm::Number};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kZeroWindow{"Zero window time (ms)", 1, 5000, DiagnosisThresholdForm::Number};
constexpr DIAGNOSIS_THRESHOLD_PROPERTY kTimeToLive{"Time-to-live value", 0, 240, DiagnosisThresholdForm::Number};

struct KindProperty {
    UINT Kind;
    const DIAGNOSIS_THRESHOLD_PROPERTY* Property;
};

// Kinds 14 and 15 carry thresholds in the profile but the page offers none for them.
constexpr KindProperty kThresholds[] = {
    {3, &kSlowConnect},     {12, &kSlowConnect},     {16, &kSlowConnect},  {18, &kSlowConnect},
    {20, &kSlowConnect},    {22, &kSlowConnect},     {24, &kSlowConnect},  {27, &kSlowConnect},
    {29, &kSlowConnect},    {32, &kSlowConnect},     {34, &kSlowConnect},  {4, &kSlowResponse},
    {13, &kSlowResponse},   {17, &kSlowResponse},    {19, &kSlowResponse}, {21, &kSlowResponse},
    {23, &kSlowResponse},   {25, &kSlowResponse},    {28, &kSlowResponse}, {30, &kSlowResponse},
    {33, &kSlowResponse},   {35, &kSlowResponse},    {38, &kRetransmission}, {39, &kZeroChecksum},
    {68, &kZeroChecksum},   {40, &kWindowSize},      {47, &kWindowSize},   {43, &kIdleTime},
    {45, &kSlowAck},        {46, &kRetransmissions}, {48, &kZeroWindow},   {69, &kTimeToLive},
};

constexpr const char* kLayers[] = {"Application", "Transport", "Network"};
constexpr const char* kSeverities[] = {"Information", "Notice", "Warning", "Critical"};
}  // namespace

const DIAGNOSIS_EVENT_KIND* GetDiagnosisEventKinds()
{
    return kKinds;
}

const char* GetDiagnosisEventKindName(UINT kind)
{
    return kind < DIAGNOSIS_EVENT_KIND_COUNT ? kKinds[kind].Name : nullptr;
}

const DIAGNOSIS_EVENT_HELP* GetDiagnosisEventHelp(UINT kind)
{
    return kind < DIAGNOSIS_EVENT_KIND_COUNT ? &kHelp[kind] : nullptr;
}

const DIAGNOSIS_THRESHOLD_PROPERTY* GetDiagnosisThresholdProperty(UINT kind)
{
    for (const KindProperty& row : kThresholds) {
        if (row.Kind == kind)
            return row.Property;
    }
    return nullptr;
}

int ClampDiagnosisThreshold(UINT kind, int value)
{
    const DIAGNOSIS_THRESHOLD_PROPERTY* property = GetDiagnosisThresholdProperty(kind);
    if (property == nullptr)
        return value;
    if (property->Form == DiagnosisThresholdForm::TrueFalse)
        return value != 0 ? 1 : 0;
    return std::clamp(value, property->Minimum, property->Maximum);
}

int GetDiagnosisGroup(UINT kind)
{
    if (kind >= DIAGNOSIS_EVENT_KIND_COUNT || kKinds[kind].IsEvent == 0)
        return -1;
    if (kind < DIAGNOSIS_GROUP_TRANSPORT_ROW)
        return 0;
    return kind < DIAGNOSIS_GROUP_NETWORK_ROW ? 1 : 2;
}

const char* GetDiagnosisLayerText(int group)
{
    return group >= 0 && group < 3 ? kLayers[group] : "(unknown)";
}

const char* GetDiagnosisSeverityName(int severity)
{
    return severity >= 0 && severity < 4 ? kSeverities[severity] : nullptr;
}
