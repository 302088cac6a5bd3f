// The driver's MAC statistics over generic netlink: the requests as built, crafted replies of the
// kernel's form (sound, without the counters, refused, damaged), and the kernel's own answers for
// loopback.
#include <gtest/gtest.h>

#include <linux/ethtool_netlink.h>
#include <linux/genetlink.h>
#include <linux/netlink.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "EthtoolMacStatistics.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr uint16_t kFamily = 27;
constexpr uint32_t kSequence = 4711;

// Netlink messages and attributes as the kernel lays them out: a length, a type, the payload,
// padding to four bytes.
class NetlinkBuilder {
public:
    size_t Message(uint16_t type, uint32_t sequence, uint8_t command)
    {
        const size_t at = m_Bytes.size();
        nlmsghdr head{};
        head.nlmsg_type = type;
        head.nlmsg_seq = sequence;
        Put(&head, sizeof(head));
        genlmsghdr generic{};
        generic.cmd = command;
        generic.version = 1;
        Put(&generic, sizeof(generic));
        return at;
    }
    void EndMessage(size_t at)
    {
        const auto length = static_cast<uint32_t>(m_Bytes.size() - at);
        std::memcpy(m_Bytes.data() + at, &length, sizeof(length));
    }
    size_t Nest(uint16_t type) { return Attribute(static_cast<uint16_t>(type | NLA_F_NESTED), nullptr, 0); }
    void EndNest(size_t at)
    {
        const auto length = static_cast<uint16_t>(m_Bytes.size() - at);
        std::memcpy(m_Bytes.data() + at, &length, sizeof(length));
    }
    void U16(uint16_t type, uint16_t value) { Attribute(type, &value, sizeof(value)); }
    void U32(uint16_t type, uint32_t value) { Attribute(type, &value, sizeof(value)); }
    void U64(uint16_t type, uint64_t value) { Attribute(type, &value, sizeof(value)); }
    void Text(uint16_t type, const char* text) { Attribute(type, text, std::strlen(text) + 1); }
    // One counter as the kernel puts it: a nest of its own holding the 64-bit value.
    void Stat(uint16_t type, uint64_t value)
    {
        const size_t stat = Nest(ETHTOOL_A_STATS_GRP_STAT);
        U64(type, value);
        EndNest(stat);
    }
    void Error(uint32_t sequence, int code)
    {
        const size_t at = m_Bytes.size();
        nlmsghdr head{};
        head.nlmsg_type = NLMSG_ERROR;
        head.nlmsg_seq = sequence;
        Put(&head, sizeof(head));
        Put(&code, sizeof(code));
        nlmsghdr echo{};
        Put(&echo, sizeof(echo));
        EndMessage(at);
    }
    Bytes& Get() { return m_Bytes; }

private:
    size_t Attribute(uint16_t type, const void* data, size_t length)
    {
        const size_t at = m_Bytes.size();
        nlattr head{};
        head.nla_type = type;
        head.nla_len = static_cast<uint16_t>(NLA_HDRLEN + length);
        Put(&head, sizeof(head));
        Put(data, length);
        return at;
    }
    void Put(const void* data, size_t length)
    {
        const auto* bytes = static_cast<const BYTE*>(data);
        if (bytes != nullptr)
            m_Bytes.insert(m_Bytes.end(), bytes, bytes + length);
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }
    Bytes m_Bytes;
};

// A reply of the kernel's form: the interface's header, then a PHY group whose counter has the type
// number of the single collisions (it must not be taken for them), then the MAC group with the
// given counters beside two the reader does not use.
Bytes MacReply(const std::vector<std::pair<uint16_t, uint64_t>>& counters, uint32_t sequence = kSequence)
{
    NetlinkBuilder b;
    const size_t message = b.Message(kFamily, sequence, ETHTOOL_MSG_STATS_GET_REPLY);
    const size_t header = b.Nest(ETHTOOL_A_STATS_HEADER);
    b.U32(ETHTOOL_A_HEADER_DEV_INDEX, 3);
    b.Text(ETHTOOL_A_HEADER_DEV_NAME, "eth3");
    b.EndNest(header);
    const size_t phy = b.Nest(ETHTOOL_A_STATS_GRP);
    b.U32(ETHTOOL_A_STATS_GRP_ID, ETHTOOL_STATS_ETH_PHY);
    b.U32(ETHTOOL_A_STATS_GRP_SS_ID, 20);
    b.Stat(ETHTOOL_A_STATS_ETH_MAC_3_SINGLE_COL, 999);
    b.EndNest(phy);
    const size_t mac = b.Nest(ETHTOOL_A_STATS_GRP);
    b.U32(ETHTOOL_A_STATS_GRP_ID, ETHTOOL_STATS_ETH_MAC);
    b.U32(ETHTOOL_A_STATS_GRP_SS_ID, 21);
    b.Stat(ETHTOOL_A_STATS_ETH_MAC_2_TX_PKT, 100000);
    for (const auto& [type, value] : counters)
        b.Stat(type, value);
    b.Stat(ETHTOOL_A_STATS_ETH_MAC_5_RX_PKT, 200000);
    b.EndNest(mac);
    b.EndMessage(message);
    return b.Get();
}

const std::vector<std::pair<uint16_t, uint64_t>> kAllCounters = {
    {ETHTOOL_A_STATS_ETH_MAC_3_SINGLE_COL, 11},     {ETHTOOL_A_STATS_ETH_MAC_4_MULTI_COL, 12},
    {ETHTOOL_A_STATS_ETH_MAC_9_TX_DEFER, 0x1'0000'0013ULL}, {ETHTOOL_A_STATS_ETH_MAC_10_LATE_COL, 14},
    {ETHTOOL_A_STATS_ETH_MAC_11_XS_COL, 15},
};

NetlinkReply Parse(const Bytes& reply, MAC_STATISTICS* statistics, int* error = nullptr)
{
    return ParseMacStatisticsReply(reply.data(), reply.size(), kFamily, kSequence, statistics, error);
}

// The attribute of a given type in a block, or nullptr.
const nlattr* FindAttribute(const BYTE* data, size_t length, uint16_t type)
{
    for (size_t at = 0; at + NLA_HDRLEN <= length;) {
        const auto* attribute = reinterpret_cast<const nlattr*>(data + at);
        if ((attribute->nla_type & NLA_TYPE_MASK) == type)
            return attribute;
        at += NLA_ALIGN(attribute->nla_len);
    }
    return nullptr;
}

const BYTE* Payload(const nlattr* attribute) { return reinterpret_cast<const BYTE*>(attribute) + NLA_HDRLEN; }
size_t PayloadLength(const nlattr* attribute) { return attribute->nla_len - NLA_HDRLEN; }

}  // namespace

TEST(EthtoolMacStatistics, TheRequestAsksForTheMacGroupOfTheNamedInterface)
{
    BYTE request[256];
    const size_t length = BuildMacStatisticsRequest(kFamily, kSequence, "enp3s0", request, sizeof(request));
    ASSERT_GT(length, NLMSG_HDRLEN + GENL_HDRLEN);
    nlmsghdr head{};
    std::memcpy(&head, request, sizeof(head));
    EXPECT_EQ(head.nlmsg_len, length);
    EXPECT_EQ(head.nlmsg_type, kFamily);
    EXPECT_EQ(head.nlmsg_seq, kSequence);
    EXPECT_EQ(head.nlmsg_flags, NLM_F_REQUEST);
    EXPECT_EQ(request[NLMSG_HDRLEN], ETHTOOL_MSG_STATS_GET);
    const BYTE* attributes = request + NLMSG_HDRLEN + GENL_HDRLEN;
    const size_t attributesLength = length - NLMSG_HDRLEN - GENL_HDRLEN;

    const nlattr* header = FindAttribute(attributes, attributesLength, ETHTOOL_A_STATS_HEADER);
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->nla_type & NLA_F_NESTED, 0);
    const nlattr* name = FindAttribute(Payload(header), PayloadLength(header), ETHTOOL_A_HEADER_DEV_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(Payload(name)), "enp3s0");

    const nlattr* groups = FindAttribute(attributes, attributesLength, ETHTOOL_A_STATS_GROUPS);
    ASSERT_NE(groups, nullptr);
    EXPECT_NE(FindAttribute(Payload(groups), PayloadLength(groups), ETHTOOL_A_BITSET_NOMASK), nullptr);
    const nlattr* bits = FindAttribute(Payload(groups), PayloadLength(groups), ETHTOOL_A_BITSET_BITS);
    ASSERT_NE(bits, nullptr);
    const nlattr* bit = FindAttribute(Payload(bits), PayloadLength(bits), ETHTOOL_A_BITSET_BITS_BIT);
    ASSERT_NE(bit, nullptr);
    const nlattr* index = FindAttribute(Payload(bit), PayloadLength(bit), ETHTOOL_A_BITSET_BIT_INDEX);
    ASSERT_NE(index, nullptr);
    uint32_t group = 0;
    std::memcpy(&group, Payload(index), sizeof(group));
    EXPECT_EQ(group, static_cast<uint32_t>(ETHTOOL_STATS_ETH_MAC));
    // The nests end where the message ends.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(groups) + NLA_ALIGN(groups->nla_len), request + length);

    // No room, no name, a name longer than an interface's: nothing is built.
    for (size_t size = 0; size < length; ++size)
        EXPECT_EQ(BuildMacStatisticsRequest(kFamily, kSequence, "enp3s0", request, size), 0u) << size;
    EXPECT_EQ(BuildMacStatisticsRequest(kFamily, kSequence, "", request, sizeof(request)), 0u);
    EXPECT_EQ(BuildMacStatisticsRequest(kFamily, kSequence, "sixteen-letters!", request, sizeof(request)), 0u);
    EXPECT_GT(BuildMacStatisticsRequest(kFamily, kSequence, "fifteen-letters", request, sizeof(request)), 0u);
}

TEST(EthtoolMacStatistics, TheMacGroupsCountersAreReadAndOthersLeftAlone)
{
    MAC_STATISTICS statistics;
    ASSERT_EQ(Parse(MacReply(kAllCounters), &statistics), NetlinkReply::Answer);
    const uint64_t expected[MAC_STATISTIC_COUNT] = {11, 12, 15, 14, 0x1'0000'0013ULL};
    for (int i = 0; i < MAC_STATISTIC_COUNT; ++i) {
        EXPECT_TRUE(statistics.Present[i]) << i;
        EXPECT_EQ(statistics.Value[i], expected[i]) << i;
    }

    // A driver that fills some of the counters: the others are not there.
    ASSERT_EQ(Parse(MacReply({{ETHTOOL_A_STATS_ETH_MAC_9_TX_DEFER, 7}}), &statistics), NetlinkReply::Answer);
    EXPECT_TRUE(statistics.Present[MAC_DEFERRED]);
    EXPECT_EQ(statistics.Value[MAC_DEFERRED], 7u);
    EXPECT_FALSE(statistics.Present[MAC_SINGLE_COLLISIONS]) << "the PHY group's counter of that number is not it";
    EXPECT_FALSE(statistics.Present[MAC_MULTIPLE_COLLISIONS]);

    // A counter in another form than 64 bits is not one.
    NetlinkBuilder odd;
    const size_t message = odd.Message(kFamily, kSequence, ETHTOOL_MSG_STATS_GET_REPLY);
    const size_t group = odd.Nest(ETHTOOL_A_STATS_GRP);
    odd.U32(ETHTOOL_A_STATS_GRP_ID, ETHTOOL_STATS_ETH_MAC);
    const size_t stat = odd.Nest(ETHTOOL_A_STATS_GRP_STAT);
    odd.U32(ETHTOOL_A_STATS_ETH_MAC_3_SINGLE_COL, 5);
    odd.EndNest(stat);
    odd.EndNest(group);
    odd.EndMessage(message);
    ASSERT_EQ(Parse(odd.Get(), &statistics), NetlinkReply::Answer);
    EXPECT_FALSE(statistics.Present[MAC_SINGLE_COLLISIONS]);
}

// A veth or loopback: the kernel answers with the group and no counter in it.
TEST(EthtoolMacStatistics, ADriverWithoutMacStatisticsAnswersWithoutCounters)
{
    MAC_STATISTICS statistics;
    statistics.Present[MAC_DEFERRED] = true;
    ASSERT_EQ(Parse(MacReply({}), &statistics), NetlinkReply::Answer);
    for (int i = 0; i < MAC_STATISTIC_COUNT; ++i)
        EXPECT_FALSE(statistics.Present[i]) << i;
}

TEST(EthtoolMacStatistics, RefusalsAcknowledgementsAndOtherRequestsAreToldApart)
{
    MAC_STATISTICS statistics;
    int error = 0;
    NetlinkBuilder refused;
    refused.Error(kSequence, -EOPNOTSUPP);
    EXPECT_EQ(Parse(refused.Get(), &statistics, &error), NetlinkReply::Refused);
    EXPECT_EQ(error, EOPNOTSUPP);

    NetlinkBuilder ack;
    ack.Error(kSequence, 0);
    EXPECT_EQ(Parse(ack.Get(), &statistics), NetlinkReply::Other);
    EXPECT_EQ(Parse(MacReply(kAllCounters, kSequence - 1), &statistics), NetlinkReply::Other);
    EXPECT_EQ(Parse(Bytes{}, &statistics), NetlinkReply::Other);

    // A late reply to an earlier request, then this one's, in one datagram.
    Bytes both = MacReply({}, kSequence - 1);
    const Bytes mine = MacReply(kAllCounters);
    both.insert(both.end(), mine.begin(), mine.end());
    ASSERT_EQ(Parse(both, &statistics), NetlinkReply::Answer);
    EXPECT_TRUE(statistics.Present[MAC_SINGLE_COLLISIONS]);

    // Another family's message of the same number is not the answer.
    Bytes foreign = MacReply(kAllCounters);
    foreign[offsetof(nlmsghdr, nlmsg_type)] = kFamily + 1;
    EXPECT_EQ(Parse(foreign, &statistics), NetlinkReply::Other);
}

namespace {
struct MacReplyDamage {
    const char* name;
    size_t offset;   // the byte changed, from the start of the reply
    uint16_t value;  // written there as 16 bits
};
}  // namespace

class DamagedMacReply : public ::testing::TestWithParam<MacReplyDamage> {};

TEST_P(DamagedMacReply, IsDamagedAndChangesNothing)
{
    Bytes reply = MacReply(kAllCounters);
    const MacReplyDamage& c = GetParam();
    ASSERT_LE(c.offset + 2, reply.size());
    std::memcpy(reply.data() + c.offset, &c.value, sizeof(c.value));
    MAC_STATISTICS statistics;
    statistics.Value[MAC_DEFERRED] = 77;
    EXPECT_EQ(Parse(reply, &statistics), NetlinkReply::Damaged);
    EXPECT_EQ(statistics.Value[MAC_DEFERRED], 77u);
}

// Offsets in MacReply: the message header (16 bytes), the generic header (4), the interface's header
// nest at 20, the PHY group at 44 (its number at 48), the MAC group at 80 (its first counter's nest
// at 100, the counter in it at 104).
constexpr size_t kHeaderNest = NLMSG_HDRLEN + GENL_HDRLEN;
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedMacReply,
    ::testing::Values(MacReplyDamage{"MessageLongerThanTheDatagram", 0, 0x4000},
                      MacReplyDamage{"MessageShorterThanItsHeaders", 0, NLMSG_HDRLEN + 2},
                      MacReplyDamage{"WrongCommand", NLMSG_HDRLEN, ETHTOOL_MSG_STATS_GET},
                      MacReplyDamage{"NestLongerThanTheMessage", kHeaderNest, 0x2000},
                      MacReplyDamage{"AttributeShorterThanItsHeader", kHeaderNest, 2},
                      MacReplyDamage{"CounterBeyondItsNest", 104, 0x0100},
                      MacReplyDamage{"GroupNumberOfTwoBytes", 48, 6}),
    [](const ::testing::TestParamInfo<MacReplyDamage>& info) { return std::string(info.param.name); });

// Every cut of the reply and every byte set to 0xFF: the parse stays inside the bytes (the sanitizer
// build watches it) and never calls a cut reply an answer.
TEST(EthtoolMacStatistics, CutAndScrambledRepliesStayInsideTheirBytes)
{
    const Bytes reply = MacReply(kAllCounters);
    MAC_STATISTICS statistics;
    for (size_t length = 0; length < reply.size(); ++length) {
        const Bytes cut(reply.begin(), reply.begin() + static_cast<long>(length));
        const NetlinkReply parsed = Parse(cut, &statistics);
        EXPECT_TRUE(parsed == NetlinkReply::Damaged || parsed == NetlinkReply::Other) << length;
    }
    for (size_t at = 0; at < reply.size(); ++at) {
        Bytes scrambled = reply;
        scrambled[at] = 0xFF;
        Parse(scrambled, &statistics);
    }
}

TEST(EthtoolMacStatistics, TheFamilyNumberComesFromTheControllersReply)
{
    BYTE request[64];
    const size_t length = BuildFamilyRequest(kSequence, request, sizeof(request));
    ASSERT_GT(length, 0u);
    EXPECT_EQ(request[NLMSG_HDRLEN], CTRL_CMD_GETFAMILY);
    const nlattr* name =
        FindAttribute(request + NLMSG_HDRLEN + GENL_HDRLEN, length - NLMSG_HDRLEN - GENL_HDRLEN, CTRL_ATTR_FAMILY_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(Payload(name)), "ethtool");

    // The number as two bytes after the family's name; left out or in four bytes, the reply is damaged.
    auto reply = [](int idBytes) {
        NetlinkBuilder b;
        const size_t message = b.Message(GENL_ID_CTRL, kSequence, CTRL_CMD_NEWFAMILY);
        b.Text(CTRL_ATTR_FAMILY_NAME, "ethtool");
        if (idBytes == 2)
            b.U16(CTRL_ATTR_FAMILY_ID, 21);
        else if (idBytes == 4)
            b.U32(CTRL_ATTR_FAMILY_ID, 21);
        b.U32(CTRL_ATTR_VERSION, 1);
        b.EndMessage(message);
        return b.Get();
    };
    uint16_t family = 0;
    const Bytes sound = reply(2);
    ASSERT_EQ(ParseFamilyReply(sound.data(), sound.size(), kSequence, &family, nullptr), NetlinkReply::Answer);
    EXPECT_EQ(family, 21);
    const Bytes missing = reply(0);
    EXPECT_EQ(ParseFamilyReply(missing.data(), missing.size(), kSequence, &family, nullptr), NetlinkReply::Damaged);
    const Bytes wide = reply(4);
    EXPECT_EQ(ParseFamilyReply(wide.data(), wide.size(), kSequence, &family, nullptr), NetlinkReply::Damaged);
    NetlinkBuilder unknown;
    unknown.Error(kSequence, -ENOENT);
    int error = 0;
    EXPECT_EQ(ParseFamilyReply(unknown.Get().data(), unknown.Get().size(), kSequence, &family, &error),
              NetlinkReply::Refused);
    EXPECT_EQ(error, ENOENT);
    for (size_t length = 0; length < sound.size(); ++length)
        EXPECT_NE(ParseFamilyReply(sound.data(), length, kSequence, &family, nullptr), NetlinkReply::Answer) << length;
}

// --- the kernel of this machine ----------------------------------------------------------------

TEST(EthtoolMacStatisticsLive, LoopbackAnswersWithoutCountersAndAMissingInterfaceIsRefused)
{
    CEthtoolMacStatistics reader;
    if (!reader.Open())
        GTEST_SKIP() << "this kernel has no ethtool netlink interface";
    EXPECT_TRUE(reader.IsOpen());
    MAC_STATISTICS statistics;
    statistics.Present[MAC_SINGLE_COLLISIONS] = true;
    ASSERT_TRUE(reader.Read("lo", &statistics));
    for (int i = 0; i < MAC_STATISTIC_COUNT; ++i)
        EXPECT_FALSE(statistics.Present[i]) << i;
    EXPECT_FALSE(reader.Read("zelna-none0", &statistics));
    EXPECT_TRUE(reader.Read("lo", &statistics)) << "a refusal leaves the socket usable";
    reader.Close();
    EXPECT_FALSE(reader.Read("lo", &statistics));
}
