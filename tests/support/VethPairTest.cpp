// The test namespaces leave no thread behind in them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/VethPair.h"

namespace {

ino_t NamespaceOfThisThread()
{
    struct stat info {};
    return stat("/proc/thread-self/ns/net", &info) == 0 ? info.st_ino : 0;
}

TEST(VethPair, TheThreadThatEnteredIsBackInItsNamespaceWhenThePairGoes)
{
    const ino_t home = NamespaceOfThisThread();
    ASSERT_NE(home, 0u);
    {
        VethPair pair("zvt", "zvta", "zvtb", "10.99.7");
        if (!pair.Ready())
            GTEST_SKIP() << "needs root and the ip tool";
        ASSERT_TRUE(VethPair::Enter(pair.B()));
        EXPECT_NE(NamespaceOfThisThread(), home);
        ASSERT_TRUE(VethPair::Enter(pair.A()));
    }
    EXPECT_EQ(NamespaceOfThisThread(), home);
}

}  // namespace
