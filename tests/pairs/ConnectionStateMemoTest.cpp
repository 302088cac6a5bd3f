// The memo of connection entries by TCP pair record answers only while neither the pair index removed
// anything nor the connection store freed a node.
#include <gtest/gtest.h>

#include "ConnectionStateMemo.h"
#include "TcpConnections.h"

namespace {

class ConnectionStateMemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Index.Create(100, sizeof(TCP_PAIR_KEY), sizeof(DWORD)));
        ASSERT_TRUE(CTcpConnections::CreateConnectionStore(&m_Store));
        ASSERT_TRUE(CTcpConnections::CreateConnectionStore(&m_OtherStore));
        m_Key.LowerPort = 80;
        m_PairKey.LowerPort = 80;
        m_Index.Add(&m_PairKey, 0);
        m_Entry = static_cast<TCP_CONNECTION_STATE*>(m_Store.Insert(&m_Key, &m_State));
        ASSERT_NE(m_Entry, nullptr);
    }

    CBinaryHashTable m_Index;
    CBinaryHashTable m_Store;
    CBinaryHashTable m_OtherStore;
    CONNECTION_KEY m_Key{};
    TCP_PAIR_KEY m_PairKey{};
    TCP_CONNECTION_STATE m_State{};
    TCP_CONNECTION_STATE* m_Entry = nullptr;
    CConnectionStateMemo m_Memo;
};

TEST_F(ConnectionStateMemoTest, AnswersWhatWasRememberedWhileTheTablesOnlyGrow)
{
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 0), nullptr);
    m_Memo.Remember(0, m_Entry);
    m_Memo.Remember(4000, m_Entry);
    CONNECTION_KEY other = m_Key;
    other.HigherPort = 1025;
    m_Store.Insert(&other, &m_State);
    m_Store.SetAt(&m_Key, &m_State);
    TCP_PAIR_KEY otherPair = m_PairKey;
    otherPair.OtherPort = 1025;
    m_Index.Add(&otherPair, 1);
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 0), m_Entry);
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 4000), m_Entry);
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 1), nullptr);
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 5000), nullptr);
}

TEST_F(ConnectionStateMemoTest, ForgetsWhenTheIndexOrTheStoreRemovesOrAnotherIsAsked)
{
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 0), nullptr);
    m_Memo.Remember(0, m_Entry);
    ASSERT_EQ(m_Memo.Find(&m_Index, &m_Store, 0), m_Entry);
    m_Index.RemoveKey(&m_PairKey);
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 0), nullptr);

    m_Memo.Remember(0, m_Entry);
    m_Store.RemoveKey(&m_Key);
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 0), nullptr);

    m_Memo.Remember(0, m_Entry);
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_OtherStore, 0), nullptr);
    EXPECT_EQ(m_Memo.Find(&m_Index, &m_Store, 0), nullptr);
}

}  // namespace
