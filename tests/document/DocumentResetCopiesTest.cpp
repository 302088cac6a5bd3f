// Long frames queued for the document's statistics thread when the document is reset. Kept out of
// the ThreadSanitizer build: the test holds the document's lock while it takes the engine's (the
// other way round from the program), to keep the frames in the queue until the reset.
#include <gtest/gtest.h>

#include "document/DocumentCaptureFixture.h"

namespace {

using namespace document_test;

// Long frames queued for the thread, then a reset: the queue's references go with the queue, the
// store's with the store, and no copy is read after it was freed.
TEST_F(DocumentCapture, LongFramesQueuedThenResetLeaveNoCopyBehind)
{
    Start();
    {
        CSingleLock hold(m_Document.GetLock());
        for (ULONGLONG i = 1; i <= 50; ++i)
            Send(i, HostFrame(static_cast<unsigned>(i), 2070));
        ASSERT_TRUE(WaitUntil([&] { return Stored() == 50; }));
        EXPECT_GE(CFrameCopyTable::Instance().LiveCopies(), m_CopiesBefore + 50);
        Reset();
        EXPECT_TRUE(m_Document.GetFrameQueue()->IsEmpty());
        EXPECT_EQ(Stored(), 0u);
    }
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), m_CopiesBefore);
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    EXPECT_EQ(m_Document.GetFramesCounted(), 0u);
    EXPECT_DOUBLE_EQ(ProtocolFrames(), 0.0);
}

}  // namespace
