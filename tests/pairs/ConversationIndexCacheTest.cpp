#include <gtest/gtest.h>

#include <cstring>

#include "AddressPairs.h"
#include "ConversationIndexCache.h"
#include "HashTable.h"
#include "PairRecords.h"
#include "TcpConnections.h"

namespace {

PAIR_KEY KeyOf(int host)
{
    PAIR_KEY key{};
    key.Address1[0] = 10;
    key.Address1[2] = static_cast<BYTE>(host >> 8);
    key.Address1[3] = static_cast<BYTE>(host);
    key.Address2[0] = 10;
    key.Address2[3] = 200;
    key.EtherType = 0x0800;
    key.SubProtocol = 6;
    key.VlanId = -1;
    return key;
}

class ConversationIndexCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Index.Create(100, sizeof(PAIR_KEY), 4)); }

    CBinaryHashTable m_Index;
    CConversationIndexCache<sizeof(PAIR_KEY)> m_Cache;
};

// The cache remembers that a key was absent; an addition made straight to the index (not through
// RememberAdded) must still be found at once.
TEST_F(ConversationIndexCacheTest, AKeyFoundAbsentIsFoundOnceTheIndexGetsIt)
{
    const PAIR_KEY key = KeyOf(1);
    DWORD value = 0;
    EXPECT_FALSE(m_Cache.Lookup(&m_Index, &key, &value));
    EXPECT_FALSE(m_Cache.Lookup(&m_Index, &key, &value));
    ASSERT_NE(m_Index.Add(&key, 7), nullptr);
    ASSERT_TRUE(m_Cache.Lookup(&m_Index, &key, &value));
    EXPECT_EQ(value, 7u);
}

// A key the caller rules out (a full table's filter of held keys) is absent without the index being
// asked, and stays so only until the index takes a node; keys it does not rule out, and keys the
// cache already knows, are answered as the index answers them.
TEST_F(ConversationIndexCacheTest, AKeyRuledOutIsAbsentUntilTheIndexGetsANode)
{
    const PAIR_KEY held = KeyOf(1);
    const PAIR_KEY ruledOut = KeyOf(2);
    ASSERT_NE(m_Index.Add(&held, 5), nullptr);
    int asked = 0;
    const auto lookup = [&](const PAIR_KEY& key, bool mayHold, DWORD* value) {
        return m_Cache.Lookup(&m_Index, &key, value, [&key] { return &key; }, [&] {
            ++asked;
            return mayHold;
        });
    };
    DWORD value = 0;
    ASSERT_TRUE(lookup(held, true, &value));
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(asked, 1);
    // Known to the cache: the filter is not asked again, whatever it would say.
    ASSERT_TRUE(lookup(held, false, &value));
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(asked, 1);

    EXPECT_FALSE(lookup(ruledOut, false, &value));
    EXPECT_FALSE(lookup(ruledOut, false, &value));
    EXPECT_EQ(asked, 2);
    // The index takes the key itself: the next lookup asks again and finds it.
    ASSERT_NE(m_Index.Add(&ruledOut, 9), nullptr);
    ASSERT_TRUE(lookup(ruledOut, true, &value));
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(asked, 3);
}

// Another key added to the index makes no difference to an absent key's answer, and a key just
// remembered as added is answered with its value.
TEST_F(ConversationIndexCacheTest, AbsentAndPresentKeysKeepTheirAnswers)
{
    const PAIR_KEY absent = KeyOf(1);
    const PAIR_KEY other = KeyOf(2);
    DWORD value = 0;
    EXPECT_FALSE(m_Cache.Lookup(&m_Index, &absent, &value));
    ASSERT_NE(m_Index.Add(&other, 3), nullptr);
    m_Cache.RememberAdded(&m_Index, &other, 3);
    EXPECT_FALSE(m_Cache.Lookup(&m_Index, &absent, &value));
    EXPECT_FALSE(m_Cache.Lookup(&m_Index, &absent, &value));
    ASSERT_TRUE(m_Cache.Lookup(&m_Index, &other, &value));
    EXPECT_EQ(value, 3u);
}

// A removal moves the index's stamp: a present key that was removed is absent at once, and its
// re-addition is found with the new value.
TEST_F(ConversationIndexCacheTest, ARemovedKeyIsAbsentAndItsReturnIsFound)
{
    const PAIR_KEY key = KeyOf(1);
    ASSERT_NE(m_Index.Add(&key, 5), nullptr);
    DWORD value = 0;
    ASSERT_TRUE(m_Cache.Lookup(&m_Index, &key, &value));
    ASSERT_TRUE(m_Index.RemoveKey(&key));
    EXPECT_FALSE(m_Cache.Lookup(&m_Index, &key, &value));
    ASSERT_NE(m_Index.Add(&key, 9), nullptr);
    ASSERT_TRUE(m_Cache.Lookup(&m_Index, &key, &value));
    EXPECT_EQ(value, 9u);
}

// Far more conversations than the cache holds, so keys meet in its sets and push each other out:
// every answer, of keys present, added through RememberAdded or straight to the index, and absent,
// is still the index's own.
TEST_F(ConversationIndexCacheTest, KeysThatPushEachOtherOutKeepTheIndexAnswers)
{
    CBinaryHashTable index;
    ASSERT_TRUE(index.Create(8192, sizeof(PAIR_KEY), 4));
    constexpr int kKeys = 6000;
    uint32_t random = 12345;
    for (int step = 0; step < 60000; ++step) {
        random = random * 1103515245u + 12345u;
        const int host = static_cast<int>((random >> 8) % kKeys);
        const PAIR_KEY key = KeyOf(host);
        DWORD expected = 0;
        const bool present = index.Lookup(&key, &expected) != FALSE;
        DWORD value = 0;
        ASSERT_EQ(m_Cache.Lookup(&index, &key, &value) != FALSE, present) << "step " << step << ", host " << host;
        if (present) {
            ASSERT_EQ(value, expected) << "step " << step << ", host " << host;
            continue;
        }
        // A third of the new keys stay absent a while; of the others, half are remembered as the
        // engine does and half reach the index alone.
        if ((random >> 4) % 3 == 0)
            continue;
        ASSERT_NE(index.Add(&key, static_cast<DWORD>(host + 1)), nullptr);
        if ((random >> 6) % 2 == 0)
            m_Cache.RememberAdded(&index, &key, static_cast<DWORD>(host + 1));
    }
}

// A cache of Sets sets of Ways keys of the short form of IPv4 TCP and UDP pairs in front of an index
// of whole keys, over `pairs` pairs, with additions remembered and not and, with `removals`, now and
// then a removal: every answer is the index's own. Returns how often the whole key was built (only a
// miss needs it).
template <DWORD Sets, int Ways>
int ShortFormLookupsAnswerAsTheIndex(int pairs, bool removals)
{
    CBinaryHashTable index;
    EXPECT_TRUE(index.Create(1000, sizeof(PAIR_KEY), 4));
    CConversationIndexCache<sizeof(IP_PAIR_WORDS::Key), Sets, Ways> cache;
    int built = 0;
    uint32_t random = 777;
    for (int step = 0; step < 40000; ++step) {
        random = random * 1103515245u + 12345u;
        const int pair = static_cast<int>((random >> 8) % pairs);
        IP_PAIR_WORDS words{};
        CAddressPairs::IpPairWordsOf(0x0A000000u | static_cast<uint32_t>(pair),
                                     0x0B000000u | static_cast<uint32_t>(pair % 7), pair % 3 == 0 ? -1 : 80,
                                     pair % 5 == 0 ? 12 : -1, pair % 2 == 0 ? 6 : 17, &words);
        PAIR_KEY key;
        CAddressPairs::ExpandIpPairKey(words, &key);
        DWORD expected = 0;
        const bool present = index.Lookup(&key, &expected) != FALSE;
        DWORD value = 0;
        const bool found = cache.Lookup(&index, words.Key, &value, [&] {
            ++built;
            return &key;
        }) != FALSE;
        EXPECT_EQ(found, present) << "step " << step << ", pair " << pair;
        if (found != present)
            return built;
        if (present) {
            EXPECT_EQ(value, expected) << "step " << step << ", pair " << pair;
            // Now and then the pair goes (ageing, a removal from the table).
            if (removals && (random >> 3) % 500 == 0) {
                EXPECT_TRUE(index.RemoveKey(&key));
            }
            continue;
        }
        if ((random >> 4) % 3 == 0)
            continue;
        EXPECT_NE(index.Add(&key, static_cast<DWORD>(pair + 1)), nullptr);
        if ((random >> 6) % 2 == 0)
            cache.RememberAdded(&index, words.Key, static_cast<DWORD>(pair + 1));
    }
    return built;
}

// With enough sets to use more than the top ten bits of the hash, most lookups repeat a pair the cache
// holds (3,000 pairs in 12,288 ways); with removals, and with few sets, where keys push each other out
// of their sets all the time, the answers stay the index's.
TEST(ConversationIndexCacheShortForm, AnswersAsTheIndexOfWholeKeys)
{
    EXPECT_LT((ShortFormLookupsAnswerAsTheIndex<4096, 3>(3000, false)), 40000 / 4);
    ShortFormLookupsAnswerAsTheIndex<4096, 4>(3000, true);
    ShortFormLookupsAnswerAsTheIndex<64, 3>(3000, true);
    ShortFormLookupsAnswerAsTheIndex<64, 2>(300, true);
}

// The short forms hold every field of the whole keys exactly, at the ends of their ranges too.
TEST(ConversationIndexCacheShortForm, ShortFormsExpandToTheirWholeKeys)
{
    struct Case {
        int port;
        int otherPort;
        int vlan;
        int protocol;
    };
    for (const Case& c : {Case{-1, 0, -1, 6}, Case{0, 65535, 0, 17}, Case{65535, 1, 4095, 6}, Case{80, 443, 0x7FFFFFFF, 17}}) {
        IP_PAIR_WORDS words{};
        CAddressPairs::IpPairWordsOf(0xFFFFFFFFu, 0x0100000Au, c.port, c.vlan, c.protocol, &words);
        PAIR_KEY key;
        CAddressPairs::ExpandIpPairKey(words, &key);
        EXPECT_EQ(key.Detail, c.port);
        EXPECT_EQ(key.VlanId, c.vlan);
        EXPECT_EQ(key.SubProtocol, c.protocol);
        if (c.port < 0)
            continue;
        TCP_PAIR_WORDS tcpWords{};
        CTcpConnections::TcpPairWordsOf(0x0100000Au, 0xFFFFFFFFu, c.port, c.otherPort, c.vlan, &tcpWords);
        TCP_PAIR_KEY tcpKey;
        CTcpConnections::ExpandTcpPairKey(tcpWords, &tcpKey);
        EXPECT_EQ(tcpKey.LowerPort, static_cast<DWORD>(c.port));
        EXPECT_EQ(tcpKey.OtherPort, static_cast<DWORD>(c.otherPort));
        EXPECT_EQ(tcpKey.VlanId, c.vlan);
    }
}

// A full table's 5,000 IPv4 TCP connections, every one seen round after round as a busy network
// shows them, in front of a cache of Sets sets of Ways. Each answer is the index's own (Peek agrees
// with it). Returns how often the later rounds needed the whole key.
template <DWORD Sets, int Ways>
int LaterRoundsOfAFullTableBuildingKeys()
{
    CBinaryHashTable index;
    EXPECT_TRUE(index.Create(1000, sizeof(TCP_PAIR_KEY), 4));
    CConversationIndexCache<sizeof(TCP_PAIR_WORDS::Key), Sets, Ways> cache;
    constexpr int kConnections = 5000;
    int builtAfterFirstRound = 0;
    uint32_t random = 4242;
    for (int round = 0; round < 4; ++round) {
        for (int step = 0; step < kConnections; ++step) {
            random = random * 1103515245u + 12345u;
            const int connection = round == 0 ? step : static_cast<int>((random >> 8) % kConnections);
            TCP_PAIR_WORDS words{};
            CTcpConnections::TcpPairWordsOf(0x0700000Au | static_cast<uint32_t>(connection % 500) << 16,
                                            0x0700010Au | static_cast<uint32_t>(connection / 500) << 16,
                                            32768 + connection, 443, -1, &words);
            TCP_PAIR_KEY key;
            CTcpConnections::ExpandTcpPairKey(words, &key);
            DWORD expected = 0;
            const bool present = index.Lookup(&key, &expected) != FALSE;
            DWORD value = 0;
            const bool found = cache.Lookup(&index, words.Key, &value, [&] {
                builtAfterFirstRound += round > 0 ? 1 : 0;
                return &key;
            }) != FALSE;
            EXPECT_EQ(found, present) << "round " << round << ", connection " << connection;
            if (found != present)
                return builtAfterFirstRound;
            if (present) {
                EXPECT_EQ(value, expected) << "round " << round << ", connection " << connection;
                continue;
            }
            EXPECT_NE(index.Add(&key, static_cast<DWORD>(connection + 1)), nullptr);
            cache.RememberAdded(&index, words.Key, static_cast<DWORD>(connection + 1));
        }
    }
    return builtAfterFirstRound;
}

// Once every connection has been seen nearly none needs the whole key again, with four ways at as
// many sets as connections or three (one cache line a set) at twice as many: of the 15,000 lookups
// of the later rounds, fewer than 2 % (two ways a set missed about 12 %).
TEST(ConversationIndexCacheShortForm, ThreeOrFourWaysHoldAFullTableOfConnections)
{
    EXPECT_LT((LaterRoundsOfAFullTableBuildingKeys<4096, 4>()), 3 * 5000 * 2 / 100);
    EXPECT_LT((LaterRoundsOfAFullTableBuildingKeys<8192, 3>()), 3 * 5000 * 2 / 100);
}

}  // namespace
