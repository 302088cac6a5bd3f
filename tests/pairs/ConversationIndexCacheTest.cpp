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

// A cache keyed by the short form of IPv4 TCP and UDP pairs in front of an index of whole keys, with
// enough sets to use more than the top ten bits of the hash: over many pairs, with additions
// remembered and not, every answer is the index's own, and the whole key is built only for a miss.
TEST(ConversationIndexCacheShortForm, AnswersAsTheIndexOfWholeKeys)
{
    CBinaryHashTable index;
    ASSERT_TRUE(index.Create(1000, sizeof(PAIR_KEY), 4));
    CConversationIndexCache<sizeof(IP_PAIR_WORDS::Key), 4096> cache;
    constexpr int kPairs = 3000;
    int built = 0;
    uint32_t random = 777;
    for (int step = 0; step < 40000; ++step) {
        random = random * 1103515245u + 12345u;
        const int pair = static_cast<int>((random >> 8) % kPairs);
        IP_PAIR_WORDS words{};
        words.Key[0] = 0x0A000000u | static_cast<uint32_t>(pair);
        words.Key[0] |= uint64_t{0x0B000000u | static_cast<uint32_t>(pair % 7)} << 32;
        words.Key[1] = static_cast<uint32_t>(pair % 3 == 0 ? -1 : 80) | uint64_t{0xFFFFFFFFu} << 32;
        words.Key[2] = pair % 2 == 0 ? 6 : 17;
        PAIR_KEY key;
        CAddressPairs::ExpandIpPairKey(words, &key);
        DWORD expected = 0;
        const bool present = index.Lookup(&key, &expected) != FALSE;
        DWORD value = 0;
        const bool found = cache.Lookup(&index, words.Key, &value, [&] {
            ++built;
            return &key;
        }) != FALSE;
        ASSERT_EQ(found, present) << "step " << step << ", pair " << pair;
        if (present) {
            ASSERT_EQ(value, expected) << "step " << step << ", pair " << pair;
            continue;
        }
        if ((random >> 4) % 3 == 0)
            continue;
        ASSERT_NE(index.Add(&key, static_cast<DWORD>(pair + 1)), nullptr);
        if ((random >> 6) % 2 == 0)
            cache.RememberAdded(&index, words.Key, static_cast<DWORD>(pair + 1));
    }
    // Most lookups repeat a pair the cache holds: 3,000 pairs in 8,192 ways.
    EXPECT_LT(built, 40000 / 4);
}

// The engine's cache of IPv4 TCP connections: four ways a set in front of a full table's 5,000
// connections, every one seen round after round as a busy network shows them. Each answer is the
// index's own (Peek agrees with it), and once every connection has been seen nearly none needs the
// whole key again: with two ways a set, a third of them met two others in their set and pushed each
// other out.
TEST(ConversationIndexCacheShortForm, FourWaysHoldAFullTableOfConnections)
{
    CBinaryHashTable index;
    ASSERT_TRUE(index.Create(1000, sizeof(TCP_PAIR_KEY), 4));
    CConversationIndexCache<sizeof(TCP_PAIR_WORDS::Key), 4096, 4> cache;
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
            ASSERT_EQ(found, present) << "round " << round << ", connection " << connection;
            if (present) {
                ASSERT_EQ(value, expected) << "round " << round << ", connection " << connection;
                DWORD peeked = 0;
                ASSERT_TRUE(cache.Peek(words.Key, &peeked));
                EXPECT_EQ(peeked, expected);
                continue;
            }
            ASSERT_NE(index.Add(&key, static_cast<DWORD>(connection + 1)), nullptr);
            cache.RememberAdded(&index, words.Key, static_cast<DWORD>(connection + 1));
        }
    }
    // Of the 15,000 lookups of the later rounds, fewer than 2 % (two ways a set missed about 12 %).
    EXPECT_LT(builtAfterFirstRound, 3 * kConnections * 2 / 100);
}

}  // namespace
