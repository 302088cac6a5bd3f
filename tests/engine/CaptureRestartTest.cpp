// Captures started, stopped and given up again and again on an engine that keeps running, as the
// program does when its user starts and stops captures and closes their windows, with frames arriving
// all the while over a veth pair; then the engine is closed as the program closes it.
#include <gtest/gtest.h>

#include "support/FrameSender.h"
#include "support/VethPair.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "CaptureEngine.h"
#include "PacketArray.h"
#include "StatisticsTableSet.h"
#include "capturectl/CaptureTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

class CaptureRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_Pair.Ready())
            GTEST_SKIP() << "needs root and the ip command to make network namespaces";
        m_Engine.GetTimer().SetPostSpacing(0);
        // The conversation table of the global summary, which the processing thread fills.
        m_Pairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 1024);
        m_Global.PairIndex().Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), 4);
        m_Engine.SetStatisticsTables(FALSE, &m_Global);
        std::string error;
        if (!Open(&error) && error.find("CAP_NET") != std::string::npos)
            GTEST_SKIP() << error;
        ASSERT_TRUE(m_Engine.IsAdapterOpen()) << error;
        ASSERT_TRUE(m_Engine.StartEngine(FALSE));
        m_Sending = std::async(std::launch::async, [this]() -> uint64_t {
            if (!VethPair::Enter(m_Pair.B()))
                return 0;
            FrameSender sender("zrb", 50);
            return sender.Ready() ? sender.Send(UINT64_MAX, 20000, &m_StopSending) : 0;
        });
        ASSERT_TRUE(WaitUntil([&] { return CountedFrames() > 100; }, 10000)) << "no frames arrive";
    }
    void TearDown() override
    {
        m_StopSending = true;
        if (m_Sending.valid())
            m_Sending.get();
    }

    // The capture socket belongs to the namespace of the thread that opens it.
    bool Open(std::string* error)
    {
        bool opened = false;
        std::thread opener([&] {
            if (VethPair::Enter(m_Pair.A()))
                opened = m_Engine.OpenAdapter("zra", *error, FALSE) != FALSE;
        });
        opener.join();
        return opened;
    }
    double CountedFrames()
    {
        NETWORK_STATISTICS statistics{};
        m_Engine.GetNetworkStatistics(&statistics);
        return statistics.Packets;
    }
    // The frames the processing thread counted into the conversations.
    double ProcessedFrames()
    {
        double frames = 0;
        for (LONG i = 0; i < static_cast<LONG>(m_Pairs.GetCount()); ++i) {
            ADDRESS_PAIR_STATISTICS pair{};
            if (m_Pairs.GetAt(i, nullptr, &pair))
                frames += pair.Total.Packets;
        }
        return frames;
    }
    // The processing thread goes on with the frames that arrive: it is not stuck.
    bool KeepsProcessing()
    {
        const double before = ProcessedFrames();
        return WaitUntil([&] { return ProcessedFrames() > before + 50; }, 5000);
    }
    // The milliseconds CloseAdapter took.
    long long TimedClose()
    {
        const auto start = Clock::now();
        m_Engine.CloseAdapter();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    VethPair m_Pair{"zelna-restart", "zra", "zrb", "10.213.12"};
    CStatisticsTableSet m_Global{GLOBAL_TABLE_LIMITS};
    CQueueArray& m_Pairs = m_Global.PairTable();
    CCaptureEngine m_Engine;
    std::atomic<bool> m_StopSending{false};
    std::future<uint64_t> m_Sending;
};

// A stopped capture's store belongs to its document alone: a view that holds the store's lock (or a
// store that went with its window) must not hold up the engine's counting.
TEST_F(CaptureRestart, AStoppedCapturesStoreIsLeftToItsDocument)
{
    const CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    m_Engine.SetCaptureProfile(&profile);
    capture_test::RecordingDocument document;
    m_Engine.SetCaptureDocument(&document);
    CPacketArray store(4 * 1024, TRUE, 0);
    ASSERT_TRUE(m_Engine.StartCapture(4 * 1024, &store));
    ASSERT_TRUE(WaitUntil([&] { return m_Engine.GetCaptureProcessor().GetStoredFrames() > 10; }, 5000));
    EXPECT_EQ(m_Engine.StopCapture(), &store);
    m_Engine.ReleaseCaptureDocument(&document, nullptr);

    // Asked on a thread of its own: a processing thread stuck on the store holds the conversation
    // table, which the asking reads.
    store.Lock();
    auto processing = std::async(std::launch::async, [this] { return KeepsProcessing(); });
    const bool answered = processing.wait_for(std::chrono::seconds(7)) == std::future_status::ready;
    store.Unlock();
    EXPECT_TRUE(answered && processing.get()) << "the processing thread waits for the store of a stopped capture";
    EXPECT_LT(TimedClose(), 5000);
}

// Each round's document and store are freed as soon as their capture stopped, as a closed capture
// window frees them; every few rounds the adapter is closed and opened again. At the end the engine
// closes within the receive path's timeout: no thread of it waits on a lock for good.
TEST_F(CaptureRestart, ManyCapturesStartedStoppedAndFreedThenTheEngineCloses)
{
    const CAPTURE_FILTER_PROFILE profile = capture_test::OpenProfile();
    m_Engine.SetCaptureProfile(&profile);
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        auto document = std::make_unique<capture_test::RecordingDocument>();
        // Fixed and circular stores in turn: the circular one wraps within the round.
        auto store = std::make_unique<CPacketArray>(round % 2 == 0 ? 256 : 64, round % 2 == 0 ? FALSE : TRUE, 0);
        m_Engine.SetCaptureDocument(document.get());
        ASSERT_TRUE(m_Engine.StartCapture(64, store.get()));
        ASSERT_TRUE(WaitUntil([&] { return m_Engine.GetCaptureProcessor().GetStoredFrames() > 20; }, 5000));
        m_Engine.StopCapture();
        m_Engine.ReleaseCaptureDocument(document.get(), nullptr);
        store.reset();
        document.reset();
        ASSERT_TRUE(KeepsProcessing());
        if (round % 8 == 7) {
            EXPECT_LT(TimedClose(), 5000);
            std::string error;
            ASSERT_TRUE(Open(&error)) << error;
            ASSERT_TRUE(m_Engine.StartEngine(FALSE));
        }
    }
    EXPECT_LT(TimedClose(), 5000);
}

}  // namespace
