#include "EthtoolMacStatistics.h"

#include <linux/ethtool_netlink.h>
#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t Align(size_t length) { return (length + NLA_ALIGNTO - 1) & ~static_cast<size_t>(NLA_ALIGNTO - 1); }

constexpr size_t kHeaders = NLMSG_HDRLEN + GENL_HDRLEN;
constexpr size_t kReplyBytes = 16384;
constexpr int kReplyWaitSeconds = 1;
// Datagrams read for one request before it is given up: replies to earlier requests that timed out
// may still arrive first.
constexpr int kMostDatagrams = 8;

// The counters of the group by their attribute types.
struct MAC_ATTRIBUTE {
    uint16_t Type;
    MAC_STATISTIC Statistic;
};
constexpr MAC_ATTRIBUTE kMacAttributes[] = {
    {ETHTOOL_A_STATS_ETH_MAC_3_SINGLE_COL, MAC_SINGLE_COLLISIONS},
    {ETHTOOL_A_STATS_ETH_MAC_4_MULTI_COL, MAC_MULTIPLE_COLLISIONS},
    {ETHTOOL_A_STATS_ETH_MAC_11_XS_COL, MAC_EXCESSIVE_COLLISIONS},
    {ETHTOOL_A_STATS_ETH_MAC_10_LATE_COL, MAC_LATE_COLLISIONS},
    {ETHTOOL_A_STATS_ETH_MAC_9_TX_DEFER, MAC_DEFERRED},
};

// A message built into a caller's buffer; every write checks the room left.
class CMessageWriter {
public:
    CMessageWriter(BYTE* buffer, size_t size) : m_Buffer(buffer), m_Size(size) {}

    void Begin(uint16_t type, uint32_t sequence, uint8_t command, uint8_t version)
    {
        nlmsghdr head{};
        head.nlmsg_type = type;
        head.nlmsg_flags = NLM_F_REQUEST;
        head.nlmsg_seq = sequence;
        genlmsghdr generic{};
        generic.cmd = command;
        generic.version = version;
        Put(&head, sizeof(head), NLMSG_HDRLEN);
        Put(&generic, sizeof(generic), GENL_HDRLEN);
    }
    // Opens a nested attribute; its length is set by End(at).
    size_t Nest(uint16_t type) { return Attribute(static_cast<uint16_t>(type | NLA_F_NESTED), nullptr, 0); }
    void End(size_t at)
    {
        if (m_Ok)
            SetLength(at, m_Used - at);
    }
    void String(uint16_t type, const char* text) { Attribute(type, text, std::strlen(text) + 1); }
    void U32(uint16_t type, uint32_t value) { Attribute(type, &value, sizeof(value)); }
    void Flag(uint16_t type) { Attribute(type, nullptr, 0); }
    // The whole message's length, 0 when it did not fit.
    size_t Finish()
    {
        if (!m_Ok)
            return 0;
        const auto length = static_cast<uint32_t>(m_Used);
        std::memcpy(m_Buffer + offsetof(nlmsghdr, nlmsg_len), &length, sizeof(length));
        return m_Used;
    }

private:
    size_t Attribute(uint16_t type, const void* data, size_t length)
    {
        const size_t at = m_Used;
        nlattr head{};
        head.nla_type = type;
        head.nla_len = static_cast<uint16_t>(NLA_HDRLEN + length);
        Put(&head, sizeof(head), NLA_HDRLEN);
        Put(data, length, Align(length));
        return at;
    }
    void SetLength(size_t at, size_t length)
    {
        const auto value = static_cast<uint16_t>(length);
        std::memcpy(m_Buffer + at + offsetof(nlattr, nla_len), &value, sizeof(value));
    }
    // length bytes of data (none when null), padded with zeros to room bytes.
    void Put(const void* data, size_t length, size_t room)
    {
        if (!m_Ok || room > m_Size - m_Used || room > 0xFFFF) {
            m_Ok = false;
            return;
        }
        std::memset(m_Buffer + m_Used, 0, room);
        if (data != nullptr)
            std::memcpy(m_Buffer + m_Used, data, length);
        m_Used += room;
    }

    BYTE* m_Buffer;
    size_t m_Size;
    size_t m_Used = 0;
    bool m_Ok = true;
};

struct ATTRIBUTE {
    uint16_t Type;  // without the nested and byte-order flags
    const BYTE* Data;
    size_t Length;
};

// Calls visit(const ATTRIBUTE&) -> bool for each attribute of the block; false when an attribute's
// length does not fit the block or a visit found its contents damaged.
template <typename Visit>
bool ForEachAttribute(const BYTE* data, size_t length, Visit visit)
{
    size_t at = 0;
    while (at < length) {
        if (length - at < NLA_HDRLEN)
            return false;
        nlattr head{};
        std::memcpy(&head, data + at, sizeof(head));
        if (head.nla_len < NLA_HDRLEN || head.nla_len > length - at)
            return false;
        const ATTRIBUTE attribute{static_cast<uint16_t>(head.nla_type & NLA_TYPE_MASK), data + at + NLA_HDRLEN,
                                  static_cast<size_t>(head.nla_len) - NLA_HDRLEN};
        if (!visit(attribute))
            return false;
        at += Align(head.nla_len);
    }
    return true;
}

bool ReadU32(const ATTRIBUTE& attribute, uint32_t* value)
{
    if (attribute.Length != sizeof(*value))
        return false;
    std::memcpy(value, attribute.Data, sizeof(*value));
    return true;
}

// Calls body(attributes, length) for the message of the request in the datagram whose type is
// `type` and whose generic command is `command`; the kernel's errors and damaged messages end the
// walk as the reply says.
template <typename Body>
NetlinkReply ForRequestMessage(const BYTE* data, size_t length, uint32_t sequence, uint16_t type, uint8_t command,
                               int* error, Body body)
{
    if (data == nullptr)
        return NetlinkReply::Other;
    size_t at = 0;
    while (length - at >= NLMSG_HDRLEN) {
        nlmsghdr head{};
        std::memcpy(&head, data + at, sizeof(head));
        if (head.nlmsg_len < NLMSG_HDRLEN || head.nlmsg_len > length - at)
            return NetlinkReply::Damaged;
        const BYTE* payload = data + at + NLMSG_HDRLEN;
        const size_t payloadLength = head.nlmsg_len - NLMSG_HDRLEN;
        at += std::min<size_t>(NLMSG_ALIGN(head.nlmsg_len), length - at);
        if (head.nlmsg_seq != sequence)
            continue;
        if (head.nlmsg_type == NLMSG_ERROR) {
            int code = 0;
            if (payloadLength < sizeof(code))
                return NetlinkReply::Damaged;
            std::memcpy(&code, payload, sizeof(code));
            if (code == 0)
                continue;  // an acknowledgement: no answer
            if (error != nullptr)
                *error = code < 0 && code > -4096 ? -code : EPROTO;
            return NetlinkReply::Refused;
        }
        if (head.nlmsg_type != type)
            continue;
        genlmsghdr generic{};
        if (payloadLength < GENL_HDRLEN)
            return NetlinkReply::Damaged;
        std::memcpy(&generic, payload, sizeof(generic));
        if (generic.cmd != command)
            return NetlinkReply::Damaged;
        return body(payload + GENL_HDRLEN, payloadLength - GENL_HDRLEN) ? NetlinkReply::Answer : NetlinkReply::Damaged;
    }
    return NetlinkReply::Other;
}

// The counters of one statistics group nest when it is the MAC group; false when it is damaged.
bool ReadGroup(const ATTRIBUTE& group, MAC_STATISTICS* statistics)
{
    uint32_t id = UINT32_MAX;
    MAC_STATISTICS found;
    const bool sound = ForEachAttribute(group.Data, group.Length, [&](const ATTRIBUTE& attribute) {
        if (attribute.Type == ETHTOOL_A_STATS_GRP_ID)
            return ReadU32(attribute, &id);
        if (attribute.Type != ETHTOOL_A_STATS_GRP_STAT)
            return true;
        return ForEachAttribute(attribute.Data, attribute.Length, [&](const ATTRIBUTE& counter) {
            for (const MAC_ATTRIBUTE& row : kMacAttributes) {
                if (row.Type == counter.Type && counter.Length == sizeof(uint64_t)) {
                    std::memcpy(&found.Value[row.Statistic], counter.Data, sizeof(uint64_t));
                    found.Present[row.Statistic] = true;
                }
            }
            return true;
        });
    });
    if (sound && id == ETHTOOL_STATS_ETH_MAC)
        *statistics = found;
    return sound;
}

}  // namespace

BOOL MacStatisticOfCounter(DRIVER_COUNTER counter, MAC_STATISTIC* statistic)
{
    MAC_STATISTIC found{};
    switch (counter) {
    case DRIVER_COUNTER_ONE_COLLISION: found = MAC_SINGLE_COLLISIONS; break;
    case DRIVER_COUNTER_MORE_COLLISIONS: found = MAC_MULTIPLE_COLLISIONS; break;
    case DRIVER_COUNTER_MAXIMUM_COLLISIONS: found = MAC_EXCESSIVE_COLLISIONS; break;
    case DRIVER_COUNTER_LATE_COLLISIONS: found = MAC_LATE_COLLISIONS; break;
    case DRIVER_COUNTER_DEFERRED_TRANSMISSIONS: found = MAC_DEFERRED; break;
    default: return FALSE;
    }
    if (statistic != nullptr)
        *statistic = found;
    return TRUE;
}

size_t BuildFamilyRequest(uint32_t sequence, BYTE* buffer, size_t size)
{
    if (buffer == nullptr)
        return 0;
    CMessageWriter message(buffer, size);
    message.Begin(GENL_ID_CTRL, sequence, CTRL_CMD_GETFAMILY, 1);
    message.String(CTRL_ATTR_FAMILY_NAME, ETHTOOL_GENL_NAME);
    return message.Finish();
}

NetlinkReply ParseFamilyReply(const BYTE* data, size_t length, uint32_t sequence, uint16_t* family, int* error)
{
    return ForRequestMessage(data, length, sequence, GENL_ID_CTRL, CTRL_CMD_NEWFAMILY, error,
                             [&](const BYTE* attributes, size_t attributesLength) {
                                 bool found = false;
                                 const bool sound = ForEachAttribute(attributes, attributesLength, [&](const ATTRIBUTE& a) {
                                     if (a.Type != CTRL_ATTR_FAMILY_ID)
                                         return true;
                                     if (a.Length != sizeof(uint16_t))
                                         return false;
                                     std::memcpy(family, a.Data, sizeof(uint16_t));
                                     found = true;
                                     return true;
                                 });
                                 return sound && found && *family != 0;
                             });
}

size_t BuildMacStatisticsRequest(uint16_t family, uint32_t sequence, const char* interfaceName, BYTE* buffer,
                                 size_t size)
{
    if (buffer == nullptr || interfaceName == nullptr || interfaceName[0] == '\0' ||
        std::strlen(interfaceName) >= IFNAMSIZ)
        return 0;
    CMessageWriter message(buffer, size);
    message.Begin(family, sequence, ETHTOOL_MSG_STATS_GET, ETHTOOL_GENL_VERSION);
    const size_t header = message.Nest(ETHTOOL_A_STATS_HEADER);
    message.String(ETHTOOL_A_HEADER_DEV_NAME, interfaceName);
    message.End(header);
    // The groups asked for: a bit set of one bit, the MAC group, given by its index.
    const size_t groups = message.Nest(ETHTOOL_A_STATS_GROUPS);
    message.Flag(ETHTOOL_A_BITSET_NOMASK);
    const size_t bits = message.Nest(ETHTOOL_A_BITSET_BITS);
    const size_t bit = message.Nest(ETHTOOL_A_BITSET_BITS_BIT);
    message.U32(ETHTOOL_A_BITSET_BIT_INDEX, ETHTOOL_STATS_ETH_MAC);
    message.End(bit);
    message.End(bits);
    message.End(groups);
    return message.Finish();
}

NetlinkReply ParseMacStatisticsReply(const BYTE* data, size_t length, uint16_t family, uint32_t sequence,
                                     MAC_STATISTICS* statistics, int* error)
{
    MAC_STATISTICS read;
    const NetlinkReply reply = ForRequestMessage(
        data, length, sequence, family, ETHTOOL_MSG_STATS_GET_REPLY, error, [&](const BYTE* attributes, size_t attributesLength) {
            return ForEachAttribute(attributes, attributesLength, [&](const ATTRIBUTE& attribute) {
                return attribute.Type != ETHTOOL_A_STATS_GRP || ReadGroup(attribute, &read);
            });
        });
    if (reply == NetlinkReply::Answer && statistics != nullptr)
        *statistics = read;
    return reply;
}

CEthtoolMacStatistics::~CEthtoolMacStatistics()
{
    Close();
}

template <typename Parse>
bool CEthtoolMacStatistics::Exchange(const BYTE* request, size_t length, Parse parse)
{
    if (length == 0)
        return false;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent = 0;
    do {
        sent = sendto(m_Socket, request, length, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel));
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(length))
        return false;
    BYTE* reply = m_Reply.data();
    for (int datagrams = 0; datagrams < kMostDatagrams;) {
        sockaddr_nl from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t got =
            recvfrom(m_Socket, reply, m_Reply.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0 && errno == EINTR)
            continue;
        ++datagrams;
        if (got < 0 || static_cast<size_t>(got) > m_Reply.size())
            return false;  // no answer within the wait, or one too long for the buffer
        if (from.nl_pid != 0)
            continue;  // only the kernel answers
        int error = 0;
        switch (parse(reply, static_cast<size_t>(got), &error)) {
        case NetlinkReply::Answer:
            return true;
        case NetlinkReply::Refused:
        case NetlinkReply::Damaged:
            return false;
        case NetlinkReply::Other:
            break;
        }
    }
    return false;
}

BOOL CEthtoolMacStatistics::Open()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Socket >= 0)
        return TRUE;
    m_Socket = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC);
    if (m_Socket < 0)
        return FALSE;
    m_Reply.resize(kReplyBytes);
    timeval wait{kReplyWaitSeconds, 0};
    setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    BYTE request[64];
    const uint32_t sequence = ++m_Sequence;
    const size_t length = BuildFamilyRequest(sequence, request, sizeof(request));
    uint16_t family = 0;
    const bool found = Exchange(request, length, [&](const BYTE* data, size_t got, int* error) {
        return ParseFamilyReply(data, got, sequence, &family, error);
    });
    if (!found) {
        close(m_Socket);
        m_Socket = -1;
        return FALSE;
    }
    m_Family = family;
    return TRUE;
}

void CEthtoolMacStatistics::Close()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Socket >= 0)
        close(m_Socket);
    m_Socket = -1;
    m_Family = 0;
}

BOOL CEthtoolMacStatistics::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Socket >= 0;
}

BOOL CEthtoolMacStatistics::Read(const std::string& interfaceName, MAC_STATISTICS* statistics)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Socket < 0 || statistics == nullptr)
        return FALSE;
    BYTE request[128];
    const uint32_t sequence = ++m_Sequence;
    const size_t length = BuildMacStatisticsRequest(m_Family, sequence, interfaceName.c_str(), request, sizeof(request));
    MAC_STATISTICS read;
    const bool answered = Exchange(request, length, [&](const BYTE* data, size_t got, int* error) {
        return ParseMacStatisticsReply(data, got, m_Family, sequence, &read, error);
    });
    if (!answered)
        return FALSE;
    *statistics = read;
    return TRUE;
}
