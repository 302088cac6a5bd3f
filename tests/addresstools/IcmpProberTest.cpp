// The ICMP answers the prober accepts, over whole, truncated and damaged input, and a real echo on
// the loopback interface where the process may open an ICMP socket.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "IcmpProber.h"

namespace {

std::vector<BYTE> IpHeader(const BYTE* from, size_t payload)
{
    std::vector<BYTE> ip(20);
    ip[0] = 0x45;
    const size_t total = 20 + payload;
    ip[2] = static_cast<BYTE>(total >> 8);
    ip[3] = static_cast<BYTE>(total);
    ip[8] = 64;
    ip[9] = 1;
    std::memcpy(ip.data() + 12, from, 4);
    return ip;
}

std::vector<BYTE> EchoReply(uint16_t id, uint16_t sequence, int dataBytes)
{
    std::vector<BYTE> icmp = MakeEchoRequest(id, sequence, dataBytes);
    icmp[0] = 0;
    const BYTE from[4] = {192, 0, 2, 9};
    std::vector<BYTE> packet = IpHeader(from, icmp.size());
    packet.insert(packet.end(), icmp.begin(), icmp.end());
    return packet;
}

std::vector<BYTE> TimeExceeded(uint16_t id, uint16_t sequence)
{
    const BYTE router[4] = {10, 0, 0, 1};
    const BYTE self[4] = {10, 0, 0, 2};
    std::vector<BYTE> quoted = IpHeader(self, 8);
    const std::vector<BYTE> request = MakeEchoRequest(id, sequence, 0);
    quoted.insert(quoted.end(), request.begin(), request.end());
    std::vector<BYTE> icmp = {11, 0, 0, 0, 0, 0, 0, 0};
    icmp.insert(icmp.end(), quoted.begin(), quoted.end());
    std::vector<BYTE> packet = IpHeader(router, icmp.size());
    packet.insert(packet.end(), icmp.begin(), icmp.end());
    return packet;
}

TEST(IcmpAnswer, MatchesTheRequestItAnswers)
{
    ICMP_ANSWER answer;
    std::vector<BYTE> reply = EchoReply(0x1234, 7, 56);
    ASSERT_TRUE(ParseIcmpAnswer(reply.data(), reply.size(), true, 0x1234, 7, true, &answer));
    EXPECT_EQ(answer.Type, 0);
    EXPECT_EQ(answer.DataBytes, 56);
    EXPECT_EQ(answer.From[0], 192);
    EXPECT_FALSE(ParseIcmpAnswer(reply.data(), reply.size(), true, 0x1234, 8, true, &answer)) << "other sequence";
    EXPECT_FALSE(ParseIcmpAnswer(reply.data(), reply.size(), true, 0x9999, 7, true, &answer)) << "other identifier";
    EXPECT_TRUE(ParseIcmpAnswer(reply.data(), reply.size(), true, 0x9999, 7, false, &answer))
        << "a datagram socket's identifier belongs to the kernel";
    // Without the IPv4 header, as a datagram socket delivers it.
    EXPECT_TRUE(ParseIcmpAnswer(reply.data() + 20, reply.size() - 20, false, 0, 7, false, &answer));

    const std::vector<BYTE> expired = TimeExceeded(0x1234, 3);
    ASSERT_TRUE(ParseIcmpAnswer(expired.data(), expired.size(), true, 0x1234, 3, true, &answer));
    EXPECT_EQ(answer.Type, 11);
    EXPECT_EQ(answer.From[3], 1);
    EXPECT_FALSE(ParseIcmpAnswer(expired.data(), expired.size(), true, 0x1234, 4, true, &answer));
}

TEST(IcmpAnswer, TruncatedAndDamagedInputIsRefused)
{
    ICMP_ANSWER answer;
    for (const std::vector<BYTE>& whole : {EchoReply(1, 1, 8), TimeExceeded(1, 1)}) {
        // Every cut shorter than what the answer needs is refused without reading past it (the
        // sanitizer build checks the reads); an echo reply with its data cut short is still an answer.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            std::vector<BYTE> part(whole.begin(), whole.begin() + static_cast<long>(cut));
            const bool accepted = ParseIcmpAnswer(part.data(), part.size(), true, 1, 1, true, &answer);
            if (whole[20] == 0)
                EXPECT_EQ(accepted, cut >= 28) << cut;
            else
                EXPECT_EQ(accepted, cut >= whole.size()) << cut;
        }
    }
    std::vector<BYTE> damaged = TimeExceeded(1, 1);
    damaged[0] = 0x4F;  // a header length past the packet
    EXPECT_FALSE(ParseIcmpAnswer(damaged.data(), damaged.size(), true, 1, 1, true, &answer));
    damaged = TimeExceeded(1, 1);
    damaged[28] = 0x4F;  // the quoted header's length past the packet
    EXPECT_FALSE(ParseIcmpAnswer(damaged.data(), damaged.size(), true, 1, 1, true, &answer));
    damaged = TimeExceeded(1, 1);
    damaged[9] = 6;  // not ICMP
    EXPECT_FALSE(ParseIcmpAnswer(damaged.data(), damaged.size(), true, 1, 1, true, &answer));
    damaged = TimeExceeded(1, 1);
    damaged[20] = 13;  // a type that answers no echo request
    EXPECT_FALSE(ParseIcmpAnswer(damaged.data(), damaged.size(), true, 1, 1, true, &answer));
}

TEST(IcmpRequest, CarriesTheDataPatternAndAValidChecksum)
{
    const std::vector<BYTE> request = MakeEchoRequest(0xABCD, 0x0102, 100);
    ASSERT_EQ(request.size(), 108u);
    EXPECT_EQ(request[8], 0x20);
    EXPECT_EQ(request[8 + 93], 0x7D);
    EXPECT_EQ(request[8 + 94], 0x20);
    EXPECT_EQ(InternetChecksum(request.data(), request.size()), 0) << "the checksum covers the whole message";
}

TEST(IcmpProber, EchoesOnTheLoopbackInterface)
{
    CIcmpProber prober;
    std::string error;
    if (!prober.Open(&error))
        GTEST_SKIP() << error;
    const BYTE loopback[4] = {127, 0, 0, 1};
    const ECHO_RESULT result = prober.Echo(loopback, 64, 64, 2000);
    ASSERT_TRUE(result.Replied);
    EXPECT_EQ(result.Type, 0);
    EXPECT_EQ(result.Bytes, 64);
    EXPECT_EQ(std::memcmp(result.From, loopback, 4), 0);
    EXPECT_GE(result.RoundTripMs, 0);
    EXPECT_LT(result.RoundTripMs, 2000);
}

}  // namespace
