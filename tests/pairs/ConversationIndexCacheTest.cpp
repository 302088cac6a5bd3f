#include <gtest/gtest.h>

#include <cstring>

#include "ConversationIndexCache.h"
#include "HashTable.h"
#include "PairRecords.h"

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

}  // namespace
