#include "IcmpProber.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr size_t kIcmpHeader = 8;
constexpr int kEchoReply = 0;
constexpr int kEchoRequest = 8;

uint16_t Get16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// The IPv4 header at data: its length, or 0 when it is not a whole IPv4 header carrying ICMP.
size_t IpHeaderLength(const BYTE* data, size_t length)
{
    if (length < 20 || (data[0] >> 4) != 4)
        return 0;
    const size_t header = static_cast<size_t>(data[0] & 0x0F) * 4;
    if (header < 20 || header > length || data[9] != IPPROTO_ICMP)
        return 0;
    return header;
}

bool SameRequest(const BYTE* icmp, uint16_t id, uint16_t sequence, bool matchId)
{
    return (!matchId || Get16(icmp + 4) == id) && Get16(icmp + 6) == sequence;
}

}  // namespace

uint16_t InternetChecksum(const BYTE* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += Get16(data + i);
    if (length % 2 != 0)
        sum += static_cast<uint32_t>(data[length - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

std::vector<BYTE> MakeEchoRequest(uint16_t id, uint16_t sequence, int dataBytes)
{
    std::vector<BYTE> packet(kIcmpHeader + static_cast<size_t>(dataBytes > 0 ? dataBytes : 0));
    packet[0] = kEchoRequest;
    packet[4] = static_cast<BYTE>(id >> 8);
    packet[5] = static_cast<BYTE>(id);
    packet[6] = static_cast<BYTE>(sequence >> 8);
    packet[7] = static_cast<BYTE>(sequence);
    for (size_t k = 0; k + kIcmpHeader < packet.size(); ++k)
        packet[kIcmpHeader + k] = static_cast<BYTE>(0x20 + k % 94);
    const uint16_t checksum = InternetChecksum(packet.data(), packet.size());
    packet[2] = static_cast<BYTE>(checksum >> 8);
    packet[3] = static_cast<BYTE>(checksum);
    return packet;
}

bool ParseIcmpAnswer(const BYTE* data, size_t length, bool withIpHeader, uint16_t id, uint16_t sequence,
                     bool matchId, ICMP_ANSWER* out)
{
    size_t at = 0;
    ICMP_ANSWER answer;
    if (withIpHeader) {
        at = IpHeaderLength(data, length);
        if (at == 0)
            return false;
        std::memcpy(answer.From, data + 12, 4);
    }
    if (length - at < kIcmpHeader)
        return false;
    const BYTE* icmp = data + at;
    answer.Type = icmp[0];
    answer.Code = icmp[1];
    if (answer.Type == kEchoReply) {
        if (!SameRequest(icmp, id, sequence, matchId))
            return false;
        answer.DataBytes = static_cast<int>(length - at - kIcmpHeader);
        *out = answer;
        return true;
    }
    if (answer.Type != 3 && answer.Type != 11 && answer.Type != 12 && answer.Type != 4 && answer.Type != 5)
        return false;
    // The error quotes the request's IPv4 header and at least its first 8 bytes.
    const BYTE* quoted = icmp + kIcmpHeader;
    const size_t quotedLength = length - at - kIcmpHeader;
    const size_t innerHeader = IpHeaderLength(quoted, quotedLength);
    if (innerHeader == 0 || quotedLength - innerHeader < kIcmpHeader)
        return false;
    const BYTE* request = quoted + innerHeader;
    if (request[0] != kEchoRequest || !SameRequest(request, id, sequence, matchId))
        return false;
    *out = answer;
    return true;
}

CIcmpProber::CIcmpProber() = default;

CIcmpProber::~CIcmpProber()
{
    if (m_Fd >= 0)
        close(m_Fd);
}

bool CIcmpProber::Open(std::string* error)
{
    m_Fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_Fd >= 0) {
        m_Raw = false;
        const int on = 1;
        setsockopt(m_Fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (getsockname(m_Fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
            m_Id = ntohs(bound.sin_port);
        return true;
    }
    m_Fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_Fd >= 0) {
        m_Raw = true;
        m_Id = static_cast<uint16_t>(getpid() ^ reinterpret_cast<uintptr_t>(this));
        return true;
    }
    if (error != nullptr)
        *error = "ICMP echo requests need an ICMP datagram socket (net.ipv4.ping_group_range) or CAP_NET_RAW.";
    return false;
}

bool CIcmpProber::ReceiveError(uint16_t sequence, ECHO_RESULT* result)
{
    BYTE data[576];
    BYTE control[512];
    sockaddr_in from{};
    iovec io{data, sizeof data};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(m_Fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (n < static_cast<ssize_t>(kIcmpHeader) || Get16(data + 6) != sequence)
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
            continue;
        const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(c));
        if (error->ee_origin != SO_EE_ORIGIN_ICMP)
            continue;
        const auto* offender = reinterpret_cast<const sockaddr_in*>(SO_EE_OFFENDER(error));
        result->Replied = true;
        result->Type = error->ee_type;
        std::memcpy(result->From, &offender->sin_addr, 4);
        return true;
    }
    return false;
}

ECHO_RESULT CIcmpProber::Echo(const BYTE* target, int ttl, int dataBytes, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    ECHO_RESULT result;
    if (m_Fd < 0)
        return result;
    const uint16_t sequence = ++m_Sequence;
    const int hops = ttl < 1 ? 1 : ttl > 255 ? 255 : ttl;
    setsockopt(m_Fd, IPPROTO_IP, IP_TTL, &hops, sizeof hops);
    const std::vector<BYTE> request = MakeEchoRequest(m_Id, sequence, dataBytes);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr, target, 4);
    const Clock::time_point start = Clock::now();
    if (sendto(m_Fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        return result;
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    std::vector<BYTE> buffer(static_cast<size_t>(dataBytes) + 128);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return result;
        pollfd p{m_Fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        const auto elapsed = [&] {
            return static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        };
        if ((p.revents & POLLERR) != 0 && !m_Raw) {
            if (ReceiveError(sequence, &result)) {
                result.RoundTripMs = elapsed();
                return result;
            }
            continue;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(m_Fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n <= 0)
            continue;
        ICMP_ANSWER answer;
        if (!ParseIcmpAnswer(buffer.data(), static_cast<size_t>(n), m_Raw, m_Id, sequence, m_Raw, &answer))
            continue;
        result.Replied = true;
        result.Type = answer.Type;
        result.Bytes = answer.DataBytes;
        std::memcpy(result.From, &from.sin_addr, 4);
        result.RoundTripMs = elapsed();
        return result;
    }
}
