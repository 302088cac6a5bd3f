#include <gtest/gtest.h>

#include <atomic>

#include "CriticalSection.h"
#include "Event.h"
#include "PrivateHeap.h"
#include "ProgramHeap.h"
#include "Timing.h"
#include "WorkerThread.h"

namespace {
TEST(PrivateHeap, BlocksAreZeroFilledAndGrowZeroFilled)
{
    CPrivateHeap heap;
    auto* block = static_cast<unsigned char*>(heap.Alloc(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(block[i], 0);
    block[63] = 0xAB;
    block = static_cast<unsigned char*>(heap.ReAlloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[63], 0xAB);
    for (int i = 64; i < 4096; ++i)
        ASSERT_EQ(block[i], 0);
    EXPECT_TRUE(heap.Validate(block));
    EXPECT_EQ(heap.BytesAllocated(), 4096u);
    EXPECT_TRUE(heap.Free(block));
    EXPECT_EQ(heap.BytesAllocated(), 0u);
}

TEST(PrivateHeap, DestroyReleasesEverythingAndForeignBlocksAreRefused)
{
    CPrivateHeap heap;
    CPrivateHeap other;
    void* a = heap.Alloc(10);
    heap.Alloc(20);
    void* foreign = other.Alloc(8);
    EXPECT_FALSE(heap.Validate(foreign));
    EXPECT_FALSE(heap.Free(foreign));
    heap.Destroy();
    EXPECT_EQ(heap.BytesAllocated(), 0u);
    EXPECT_FALSE(heap.Validate(a));
}

TEST(ProgramHeap, AllocFreeValidate)
{
    ASSERT_TRUE(CreatePrivateHeap());
    void* block = PrivateHeapAlloc(100);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(PrivateHeapValidate(block));
    EXPECT_TRUE(PrivateHeapFree(block));
    EXPECT_FALSE(PrivateHeapValidate(block));
}

TEST(Event, AutoResetWakesOneWait)
{
    CEvent event(false, false);
    EXPECT_FALSE(event.Wait(1));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    CEvent manual(true, true);
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
}

TEST(WorkerThread, StopFlagEndsLoopAndWaitJoins)
{
    CWorkerThread thread;
    std::atomic<int> rounds{0};
    ASSERT_TRUE(thread.Start(
        [&](CWorkerThread& self) {
            while (!self.StopRequested()) {
                ++rounds;
                Sleep(1);
            }
        },
        THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(thread.GetPriority(), THREAD_PRIORITY_ABOVE_NORMAL);
    thread.RequestStop();
    EXPECT_TRUE(WaitForThreadPumping(thread));
    EXPECT_TRUE(thread.HasEnded());
    EXPECT_EQ(thread.GetPriority(), THREAD_PRIORITY_NORMAL);  // set back before the wait
}

TEST(WorkerThread, WaitOnEndedOrNeverStartedThread)
{
    CWorkerThread never;
    EXPECT_FALSE(WaitForThreadPumping(never));
    CWorkerThread quick;
    ASSERT_TRUE(quick.Start([](CWorkerThread&) {}));
    quick.WaitForEnd(INFINITE);
    EXPECT_TRUE(WaitForThreadPumping(quick));
}

TEST(WorkerThread, UserInterfaceWaitKeepsDispatching)
{
    std::atomic<int> pumped{0};
    CEvent pumpedOnce(true, false);
    SetUserInterfacePump([&] { ++pumped; pumpedOnce.Set(); }, nullptr);
    CWorkerThread thread;
    // The worker ends only once the waiting thread has dispatched something.
    ASSERT_TRUE(thread.Start([&](CWorkerThread&) { pumpedOnce.Wait(5000); }));
    EXPECT_TRUE(WaitForThreadPumping(thread));
    EXPECT_GT(pumped.load(), 0);
    SetUserInterfacePump(nullptr, nullptr);
}

TEST(Timing, TickCountAdvances)
{
    const ULONGLONG start = GetTickCount64();
    Sleep(5);
    EXPECT_GE(GetTickCount64() - start, 5u);
    EXPECT_GT(GetSystemTimeAsUInt64(), 116444736000000000ULL);
}
}  // namespace
