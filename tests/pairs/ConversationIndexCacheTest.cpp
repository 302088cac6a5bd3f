#include <gtest/gtest.h>

#include <cstring>

#include "ConversationIndexCache.h"
#include "HashTable.h"
#include "PairRecords.h"

namespace {

PAIR_KEY KeyOf(BYTE host)
{
    PAIR_KEY key{};
    key.Address1[0] = 10;
    key.Address1[3] = host;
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

}  // namespace
