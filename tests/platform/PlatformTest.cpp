#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include "CriticalSection.h"
#include "Event.h"
#include "PrivateHeap.h"
#include "ProgramHeap.h"
#include "support/ResidentPages.h"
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

// Large blocks live in mappings of their own: zero-filled however they were reached (allocated large,
// grown past the size from a small block, shrunk and grown again within a page), their bytes kept.
TEST(PrivateHeap, LargeBlocksAreZeroFilledAcrossGrowthAndShrinking)
{
    CPrivateHeap heap;
    const auto allZero = [](const unsigned char* p, size_t from, size_t to) {
        for (size_t i = from; i < to; i += 4093)
            if (p[i] != 0)
                return false;
        return to <= from || p[to - 1] == 0;
    };
    const size_t large = PRIVATE_HEAP_MAPPED_BLOCK + 100;
    auto* block = static_cast<unsigned char*>(heap.Alloc(large));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allZero(block, 0, large));
    block[0] = 1;
    block[large - 1] = 2;
    block = static_cast<unsigned char*>(heap.ReAlloc(block, 2 * large));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[large - 1], 2);
    EXPECT_TRUE(allZero(block, large, 2 * large));
    // Shrunk to part of a page, written beyond the new end, grown again: the bytes past the shrunk
    // size read zero.
    const size_t shrunk = large - 10;
    block[shrunk + 3] = 7;
    block = static_cast<unsigned char*>(heap.ReAlloc(block, shrunk));
    ASSERT_NE(block, nullptr);
    block = static_cast<unsigned char*>(heap.ReAlloc(block, large));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 1);
    EXPECT_TRUE(allZero(block, shrunk, large));
    EXPECT_EQ(heap.BytesAllocated(), large);
    EXPECT_TRUE(heap.Validate(block));

    auto* small = static_cast<unsigned char*>(heap.Alloc(4096));
    ASSERT_NE(small, nullptr);
    small[4095] = 9;
    small = static_cast<unsigned char*>(heap.ReAlloc(small, large));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small[4095], 9);
    EXPECT_TRUE(allZero(small, 4096, large));
    EXPECT_EQ(heap.BytesAllocated(), 2 * large);
    EXPECT_TRUE(heap.Free(small));
    heap.Destroy();
    EXPECT_EQ(heap.BytesAllocated(), 0u);
}

// A small block moved into a mapping of its own keeps its bytes, reads zero in what it gained, and
// grows, shrinks and is freed like any other block.
TEST(PrivateHeap, ASmallBlockGrownIntoAMappingKeepsItsBytes)
{
    CPrivateHeap heap;
    auto* block = static_cast<unsigned char*>(heap.Alloc(100));
    ASSERT_NE(block, nullptr);
    block[0] = 3;
    block[99] = 4;
    constexpr size_t kGrown = 3 * 1024 * 1024 + 5;
    block = static_cast<unsigned char*>(heap.GrowIntoMapping(block, kGrown));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[99], 4);
    for (size_t i = 100; i < kGrown; i += 4093)
        EXPECT_EQ(block[i], 0) << i;
    EXPECT_EQ(block[kGrown - 1], 0);
    EXPECT_EQ(heap.BlockSize(block), kGrown);
    block[kGrown - 1] = 5;
    block = static_cast<unsigned char*>(heap.ReAlloc(block, 2 * kGrown));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[kGrown - 1], 5);
    EXPECT_EQ(block[2 * kGrown - 1], 0);
    EXPECT_TRUE(heap.Validate(block));
    EXPECT_TRUE(heap.Free(block));
    EXPECT_EQ(heap.BytesAllocated(), 0u);

    void* fresh = heap.GrowIntoMapping(nullptr, 1000);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(fresh)[999], 0);
    EXPECT_EQ(heap.BytesAllocated(), 1000u);
}

// A sparse block (a fixed ring of statistics records sized for thousands) takes memory only for the
// pages written, reads zero everywhere, and a zeroed one gives its pages back; a small one lives on
// the C heap and is zeroed like any other.
TEST(PrivateHeap, ASparseBlockTakesMemoryOnlyWhereWritten)
{
    CPrivateHeap heap;
    constexpr size_t kBytes = 6 * 1024 * 1024 + 40;
    auto* block = static_cast<unsigned char*>(heap.AllocSparse(kBytes));
    ASSERT_NE(block, nullptr);
    EXPECT_LE(ResidentPages(block, kBytes), 1u);
    block[kBytes / 2] = 7;
    block[kBytes - 1] = 8;
    EXPECT_LE(ResidentPages(block, kBytes), 3u);
    EXPECT_EQ(block[kBytes / 2 + 1], 0);

    block[0] = 5;
    heap.Zero(block);
    EXPECT_LE(ResidentPages(block, kBytes), 1u);
    for (size_t i = 0; i < kBytes; i += 4093)
        ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(block[kBytes - 1], 0);
    EXPECT_EQ(heap.BlockSize(block), kBytes);
    EXPECT_TRUE(heap.Free(block));

    auto* small = static_cast<unsigned char*>(heap.AllocSparse(100));
    ASSERT_NE(small, nullptr);
    small[0] = 1;
    small[99] = 2;
    heap.Zero(small);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[99], 0);
    heap.Zero(nullptr);
    EXPECT_EQ(heap.BytesAllocated(), 100u);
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

TEST(CriticalSection, TheOwnerLocksAgainAndAnotherThreadWaitsForTheLastUnlock)
{
    CCriticalSection lock;
    lock.Lock();
    lock.Lock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        CSingleLock guard(lock);
        taken = true;
    });
    lock.Unlock();
    Sleep(20);
    EXPECT_FALSE(taken.load());
    lock.Unlock();
    other.join();
    EXPECT_TRUE(taken.load());
}

// A thread counts the locks it had to wait for, and only those: the owner's locking again and an
// uncontended lock are not waits.
TEST(CriticalSection, EachThreadCountsTheLocksItWaitedFor)
{
    CCriticalSection lock;
    const LOCK_WAITS before = ThreadLockWaits();
    lock.Lock();
    lock.Lock();
    lock.Unlock();
    lock.Unlock();
    EXPECT_EQ(ThreadLockWaits().Count, before.Count);

    lock.Lock();
    LOCK_WAITS other{};
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        waiting = true;
        lock.Lock();
        lock.Unlock();
        other = ThreadLockWaits();
    });
    while (!waiting.load())
        std::this_thread::yield();
    // Time for the waiter to reach its wait.
    Sleep(100);
    lock.Unlock();
    waiter.join();
    EXPECT_EQ(other.Count, 1u);
    EXPECT_GT(other.Nanoseconds, 0u);
    // The holder itself never waited.
    EXPECT_EQ(ThreadLockWaits().Count, before.Count);
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
}

TEST(WorkerThread, RunsUnderTheNameItWasGiven)
{
    CWorkerThread thread;
    thread.SetName("a name too long to keep");
    char name[32] = {};
    ASSERT_TRUE(thread.Start([&](CWorkerThread&) { pthread_getname_np(pthread_self(), name, sizeof name); }));
    ASSERT_TRUE(thread.Join());
    // The system keeps 15 characters.
    EXPECT_STREQ(name, "a name too long");
}

#ifndef NDEBUG
// An unlocking by a thread that does not hold the lock would count down the holder's depth and let
// the mutex go under it; a debug build stops there.
TEST(CriticalSectionDeathTest, OnlyTheOwnerUnlocks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CCriticalSection lock;
            std::thread([&] { lock.Lock(); }).join();
            lock.Unlock();
        },
        "OwnedBy");
    EXPECT_DEATH(
        {
            CCriticalSection lock;
            lock.Unlock();
        },
        "OwnedBy");
}
#endif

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

// What a worker body or idle work throws, and what the report on stderr says of it.
struct THROWN_CASE {
    const char* Name;
    void (*Throw)();
    const char* Report;
};

const THROWN_CASE kThrownCases[] = {
    {"StdException", [] { throw std::runtime_error("disk gone"); }, "ended on an exception: disk gone\n"},
    {"OtherType", [] { throw 42; }, "ended on an exception that is not a std::exception\n"},
};

void PrintTo(const THROWN_CASE& thrown, std::ostream* out) { *out << thrown.Name; }

class ThrowingWork : public ::testing::TestWithParam<THROWN_CASE> {};

TEST_P(ThrowingWork, WorkerThreadEndsAndReportsIt)
{
    CWorkerThread thread;
    void (*const thrower)() = GetParam().Throw;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(thread.Start([thrower](CWorkerThread&) { thrower(); }));
    const bool ended = thread.WaitForEnd(5000);
    EXPECT_TRUE(WaitForThreadPumping(thread));  // joins at once, as the thread has ended
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(thread.HasEnded());
    EXPECT_EQ(report, std::string("A worker thread ") + GetParam().Report);
    // The thread can be started again after it ended on an exception.
    ASSERT_TRUE(thread.Start([](CWorkerThread&) {}));
    EXPECT_TRUE(thread.WaitForEnd(5000));
}

TEST_P(ThrowingWork, IdleWorkEndsTheIdleStepAndReportsIt)
{
    int calls = 0;
    SetUserInterfacePump([] {}, [&](int) {
        ++calls;
        GetParam().Throw();
        return true;
    });
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(PumpMessagesAndIdle());
    const std::string report = testing::internal::GetCapturedStderr();
    SetUserInterfacePump(nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(report, std::string("Idle work ") + GetParam().Report);
}

INSTANTIATE_TEST_SUITE_P(WorkerThread, ThrowingWork, ::testing::ValuesIn(kThrownCases),
                         [](const ::testing::TestParamInfo<THROWN_CASE>& info) { return std::string(info.param.Name); });

TEST(Timing, TickCountAdvances)
{
    const ULONGLONG start = GetTickCount64();
    Sleep(5);
    EXPECT_GE(GetTickCount64() - start, 5u);
    EXPECT_GT(GetSystemTimeAsUInt64(), 116444736000000000ULL);
}
}  // namespace
