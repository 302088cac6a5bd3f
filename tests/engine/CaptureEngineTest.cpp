#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CaptureCapabilities.h"
#include "CaptureEngine.h"
#include "EngineFakes.h"
#include "Packet.h"
#include "PacketArray.h"

namespace {

// An engine as the application subclasses it, recording the calls of its overridable operations.
class CTestEngine : public CCaptureEngine {
public:
    BOOL StartCapture(UINT bufferKB, CPacketArray* buffer) override
    {
        ++StartCalls;
        return CCaptureEngine::StartCapture(bufferKB, buffer);
    }
    CPacketArray* StopCapture() override
    {
        ++StopCalls;
        return CCaptureEngine::StopCapture();
    }
    int StartCalls = 0;
    int StopCalls = 0;
};

class CRecordingLog : public IEngineEventLog {
public:
    void LogEvent(const char* text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// Polls until the condition holds; for the tests that run the engine's real threads.
template <typename Condition>
bool WaitUntil(Condition condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class CaptureEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Engine.SetClock(&m_Clock);
        m_Engine.SetPacketSourceFactory([this] {
            auto source = std::make_unique<CFakePacketSource>();
            source->Medium = m_Medium;
            source->OpenSucceeds = m_OpenSucceeds;
            source->HasAddress = m_HasAddress;
            source->ClosesSeen = &m_Closes;
            m_Source = source.get();
            return std::unique_ptr<IPacketSource>(std::move(source));
        });
        m_Engine.SetCapabilityReader([this](ULONGLONG* effective) {
            *effective = m_Capabilities;
            return TRUE;
        });
        m_Engine.SetFrameIntake(&m_Intake);
        m_Engine.SetEventLog(&m_Log);
        m_Engine.GetTimer().SetPostSpacing(0);
    }

    int m_Medium = NDIS_MEDIUM_802_3;
    BOOL m_OpenSucceeds = TRUE;
    BOOL m_HasAddress = TRUE;
    ULONGLONG m_Capabilities = (1ULL << CAPABILITY_NET_RAW) | (1ULL << CAPABILITY_NET_ADMIN);
    CManualClock m_Clock{133540812000000000ULL};
    CFakePacketSource* m_Source = nullptr;  // valid while the engine holds it
    std::atomic<int> m_Closes{0};
    CRecordingIntake m_Intake;
    CRecordingLog m_Log;
    CPacketArray m_Store{1024, FALSE, 0};
    CTestEngine m_Engine;
};

TEST_F(CaptureEngineTest, OpensOnceAndCloses)
{
    std::string error;
    ASSERT_TRUE(m_Engine.OpenAdapter("fake0", error, TRUE));
    EXPECT_TRUE(m_Engine.IsAdapterOpen());
    EXPECT_STREQ(m_Engine.GetAdapterState().ServiceName, "fake0");
    BYTE address[6] = {};
    ASSERT_TRUE(m_Engine.GetAdapterAddress(address));
    EXPECT_EQ(address[5], 0x55);
    EXPECT_FALSE(m_Engine.GetAdapterAddress(nullptr));
    EXPECT_EQ(m_Engine.GetLinkSpeed(), 1000000000ULL);

    CFakePacketSource* first = m_Source;
    EXPECT_FALSE(m_Engine.OpenAdapter("fake0", error, TRUE));
    EXPECT_EQ(m_Source, first);
    EXPECT_EQ(first->OpenCount.load(), 1);

    m_Engine.CloseAdapter();
    EXPECT_FALSE(m_Engine.IsAdapterOpen());
    EXPECT_EQ(m_Engine.GetLinkSpeed(), 0u);
    m_Engine.CloseAdapter();
}

TEST_F(CaptureEngineTest, StopAndCloseAreSafeWhenNothingRuns)
{
    m_Engine.StopEngine();
    m_Engine.CloseAdapter();
    m_Engine.StopEngine();
    EXPECT_FALSE(m_Engine.IsEngineRunning());
    EXPECT_EQ(m_Engine.StopCalls, 0);
}

TEST_F(CaptureEngineTest, ClosedAdapterRefusesToStart)
{
    EXPECT_FALSE(m_Engine.StartEngine(FALSE));
    EXPECT_FALSE(m_Engine.IsEngineRunning());
}

TEST_F(CaptureEngineTest, NonEthernetMediumIsRefused)
{
    m_Medium = NDIS_MEDIUM_WAN;
    std::string error;
    EXPECT_FALSE(m_Engine.OpenAdapter("tun0", error, FALSE));
    EXPECT_EQ(error, "The media type of the adapter is not Ethernet");
    EXPECT_FALSE(m_Engine.IsAdapterOpen());
    EXPECT_EQ(m_Closes.load(), 1);
}

TEST_F(CaptureEngineTest, AdapterWithoutAddressIsRefused)
{
    m_HasAddress = FALSE;
    std::string error;
    EXPECT_FALSE(m_Engine.OpenAdapter("eth9", error, FALSE));
    EXPECT_EQ(error, "Could not retrieve the MAC address of the adapter.");
    EXPECT_FALSE(m_Engine.IsAdapterOpen());
}

struct CAPABILITY_CASE {
    ULONGLONG Effective;
    const char* Line;
};

class OpenFailureTest : public CaptureEngineTest, public ::testing::WithParamInterface<CAPABILITY_CASE> {};

TEST_P(OpenFailureTest, NamesTheMissingCapability)
{
    m_OpenSucceeds = FALSE;
    m_Capabilities = GetParam().Effective;
    std::string error;
    EXPECT_FALSE(m_Engine.OpenAdapter("eth0", error, FALSE));
    EXPECT_FALSE(m_Engine.IsAdapterOpen());
    const std::string expected = CCaptureEngine::OpenFailureText(1);
    ASSERT_EQ(error.compare(0, expected.size(), expected), 0) << error;
    EXPECT_EQ(error.substr(expected.size()), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Capabilities, OpenFailureTest,
    ::testing::Values(CAPABILITY_CASE{0, "\n\nMissing capabilities: CAP_NET_RAW and CAP_NET_ADMIN"},
                      CAPABILITY_CASE{1ULL << CAPABILITY_NET_ADMIN, "\n\nMissing capability: CAP_NET_RAW"},
                      CAPABILITY_CASE{1ULL << CAPABILITY_NET_RAW, "\n\nMissing capability: CAP_NET_ADMIN"},
                      CAPABILITY_CASE{(1ULL << CAPABILITY_NET_RAW) | (1ULL << CAPABILITY_NET_ADMIN), ""}),
    [](const ::testing::TestParamInfo<CAPABILITY_CASE>& info) {
        const bool raw = (info.param.Effective >> CAPABILITY_NET_RAW) & 1;
        const bool admin = (info.param.Effective >> CAPABILITY_NET_ADMIN) & 1;
        return std::string(raw && admin ? "both_held" : raw ? "CAP_NET_RAW_held" : admin ? "CAP_NET_ADMIN_held" : "none_held");
    });

TEST(OpenFailureTextTest, HoldsTheCodeAndTheCauses)
{
    const std::string text = CCaptureEngine::OpenFailureText(0x1F);
    EXPECT_EQ(text.rfind("Could not open requested adapter (code 0x0000001F). Possible causes could be:\n", 0), 0u);
    EXPECT_NE(text.find("\n4. You have insufficient rights to access the adapter."), std::string::npos);
    EXPECT_NE(text.find("\n\"Reset ZELNA service\" from the Start Menu."), std::string::npos);
}

TEST(CapabilityTest, ReadsTheEffectiveSet)
{
    ULONGLONG effective = 0;
    EXPECT_TRUE(ParseEffectiveCapabilities("Name:\tx\nCapInh:\t0\nCapEff:\t0000000000003000\n", &effective));
    EXPECT_EQ(effective, 0x3000u);
    EXPECT_EQ(MissingCaptureCapabilities(effective), "");
    EXPECT_FALSE(ParseEffectiveCapabilities("Name:\tx\n", &effective));
    EXPECT_TRUE(ReadEffectiveCapabilities(&effective));
}

TEST_F(CaptureEngineTest, CloseWhileCapturingStopsTheCaptureFirst)
{
    std::string error;
    ASSERT_TRUE(m_Engine.OpenAdapter("fake0", error, FALSE));
    EXPECT_FALSE(m_Engine.StartCapture(1024, &m_Store));  // the engine does not run yet
    ASSERT_TRUE(m_Engine.StartEngine(FALSE));
    EXPECT_FALSE(m_Engine.StartCapture(1024, nullptr));
    ASSERT_TRUE(m_Engine.StartCapture(1024, &m_Store));
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_CAPTURING);
    m_Engine.CloseAdapter();
    EXPECT_EQ(m_Engine.StopCalls, 1);
    EXPECT_EQ(m_Store.GetCount(), 0u);  // the header record only
    EXPECT_EQ(m_Engine.GetCaptureState(), CAPTURE_STATE_IDLE);
    EXPECT_FALSE(m_Engine.IsEngineRunning());
}

TEST_F(CaptureEngineTest, StartStopStartDeliversFramesThroughTheThreads)
{
    const size_t copiesBefore = CFrameCopyTable::Instance().LiveCopies();
    std::string error;
    ASSERT_TRUE(m_Engine.OpenAdapter("fake0", error, FALSE));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_Engine.StartEngine(FALSE));
        EXPECT_TRUE(m_Engine.IsEngineRunning());
        EXPECT_EQ(m_Source->Promiscuous.load(), TRUE);
        for (int i = 1; i <= 5; ++i)
            m_Source->Queue(MakeFakeFrame(round * 10 + i, i == 3 ? 2070 : 60 + i));
        ASSERT_TRUE(WaitUntil([&] { return m_Intake.Count() == static_cast<size_t>(5 * (round + 1)); }));
        m_Engine.StopEngine();
        EXPECT_FALSE(m_Engine.IsEngineRunning());
    }
    const auto seen = m_Intake.Seen();
    for (size_t i = 1; i < 5; ++i)
        EXPECT_GT(seen[i].SequenceNumber, seen[i - 1].SequenceNumber);
    EXPECT_EQ(seen[2].Whole.size(), 2070u);
    m_Engine.CloseAdapter();
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), copiesBefore);
    ASSERT_EQ(m_Log.Lines.size(), 4u);
    EXPECT_EQ(m_Log.Lines[0], "Opened network adapter (MAC address is 02:11:22:33:44:55)");
    EXPECT_EQ(m_Log.Lines[1], "Closed network adapter (MAC address is 02:11:22:33:44:55)");
}

// A processing step that counts the frames taken from the queue and checks the lock it runs under.
class CCountingStep : public IProcessingStep {
public:
    explicit CCountingStep(CCaptureEngine& engine) : m_Engine(engine) {}
    void ProcessQueuedFrame(PACKET_RECORD* record, UINT /*length*/) override
    {
        if (m_Engine.GetProcessingLock().TryLock()) {
            ++Locked;
            m_Engine.GetProcessingLock().Unlock();
        }
        CFrameCopyRef::Adopt(record->FrameCopy).Reset();
        ++Frames;
    }
    std::atomic<int> Frames{0};
    std::atomic<int> Locked{0};

private:
    CCaptureEngine& m_Engine;
};

TEST_F(CaptureEngineTest, ProcessingThreadEmptiesTheFrameQueue)
{
    CCountingStep step(m_Engine);
    m_Engine.SetProcessingStep(&step);
    std::string error;
    ASSERT_TRUE(m_Engine.OpenAdapter("fake0", error, FALSE));
    ASSERT_TRUE(m_Engine.StartEngine(TRUE));
    alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE] = {};
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    record->CapturedLength = 60;
    for (int i = 0; i < 3; ++i)
        m_Engine.GetFrameQueue().Put(StoredRecordSize(60), buffer);
    ASSERT_TRUE(WaitUntil([&] { return step.Frames.load() == 3; }));
    // Re-entrant lock held by the processing thread: TryLock from the same thread succeeds.
    EXPECT_EQ(step.Locked.load(), 3);
    m_Engine.CloseAdapter();
}

// The engine's own intake between the source and the processing thread, with a counting step.
class QuietEngineTest : public CaptureEngineTest {
protected:
    void SetUp() override
    {
        CaptureEngineTest::SetUp();
        m_Engine.SetFrameIntake(nullptr);
        m_Engine.SetProcessingStep(&m_Step);
        std::string error;
        ASSERT_TRUE(m_Engine.OpenAdapter("fake0", error, FALSE)) << error;
        ASSERT_TRUE(m_Engine.StartEngine(FALSE));
    }
    void TearDown() override { m_Engine.CloseAdapter(); }
    // Sends one frame and waits until the processing step has it.
    bool Deliver(int sequence)
    {
        const int before = m_Step.Frames.load();
        m_Source->Queue(MakeFakeFrame(sequence, 60));
        return WaitUntil([&] { return m_Step.Frames.load() > before; });
    }

    CCountingStep m_Step{m_Engine};
};

TEST_F(QuietEngineTest, ThreadsOfAQuietEngineSleepUntilFramesOrStop)
{
    ASSERT_TRUE(Deliver(1));
    // The processing thread looks once more by itself after taking frames, then sleeps until woken.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const ULONGLONG processing = m_Engine.GetProcessingWakeUps();
    const ULONGLONG reads = m_Engine.GetReceiveReads();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LE(m_Engine.GetProcessingWakeUps() - processing, 1u);
    EXPECT_LE(m_Engine.GetReceiveReads() - reads, 1u);
    // Stop breaks both waits at once.
    const auto before = std::chrono::steady_clock::now();
    m_Engine.StopEngine();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
    EXPECT_FALSE(m_Engine.IsEngineRunning());
    EXPECT_LT(took, 1000) << "ms to stop";
}

TEST_F(QuietEngineTest, FramesAfterAQuietSpellAreProcessed)
{
    ASSERT_TRUE(Deliver(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The first frame wakes the sleeping processing thread; a second one read right after it comes
    // too soon for a wake of its own and is found by the thread looking again by itself.
    ASSERT_TRUE(Deliver(2));
    ASSERT_TRUE(Deliver(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(Deliver(4));
    EXPECT_EQ(m_Step.Frames.load(), 4);
}

TEST_F(CaptureEngineTest, ViewTimersAndMinutesGoThroughTheEngine)
{
    CRecordingWindow window;
    EXPECT_TRUE(m_Engine.RegisterTimer(&window, 0x465, 0, 1));
    m_Engine.GetTimer().Tick();
    EXPECT_EQ(window.Posts.load(), 1);
    EXPECT_TRUE(m_Engine.UnregisterTimer(&window));
    m_Engine.ResetMinuteSamples();
    const ULONGLONG now = m_Clock.NowUtc();
    EXPECT_EQ(m_Engine.GetMinuteSamples().GetBaseTime(), now - now % MINUTE_LENGTH);
    std::vector<ACTIVITY_STATISTICS> items(MINUTE_SAMPLE_COUNT);
    ULONGLONG base = 0;
    int count = -1;
    ASSERT_TRUE(m_Engine.TakeMinuteSamples(&base, &count, items.data()));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(m_Engine.TakeMinuteSamples(&base, &count, nullptr));
}

TEST_F(CaptureEngineTest, SettersCopyAndIgnoreNull)
{
    DASHBOARD_SETTINGS dashboard = {};
    dashboard.GaugeProtocol[4] = 231;
    m_Engine.SetDashboardSettings(&dashboard);
    m_Engine.SetDashboardSettings(nullptr);
    EXPECT_EQ(m_Engine.GetGaugeProtocol(4), 231u);
    EXPECT_EQ(m_Engine.GetGaugeProtocol(5), 0u);

    auto profile = std::make_unique<CAPTURE_FILTER_PROFILE>();
    std::memset(profile.get(), 0x5A, sizeof(*profile));
    m_Engine.SetCaptureProfile(profile.get());
    m_Engine.SetCaptureProfile(nullptr);
    EXPECT_EQ(std::memcmp(&m_Engine.GetCaptureProfile(), profile.get(), sizeof(*profile)), 0);
}

TEST_F(CaptureEngineTest, StatisticsIndexesAreClearedWhenHandedOver)
{
    CStatisticsTableSet set(UNSIZED_TABLES);
    CBinaryHashTable& index = set.NodeIndex();
    ASSERT_TRUE(index.Create(16, 4, 4));
    const DWORD key = 7;
    index.Add(&key, 1);
    CQueueArray& table = set.NodeTable();
    m_Engine.SetStatisticsTables(TRUE, &set);
    DWORD value = 0;
    EXPECT_FALSE(index.Lookup(&key, &value));
    EXPECT_EQ(m_Engine.GetTableSet(TRUE).NodeTable, &table);
    EXPECT_EQ(m_Engine.GetTableSet(TRUE).NodeIndex, &index);
    EXPECT_EQ(m_Engine.GetTableSet(FALSE).NodeTable, nullptr);
}

TEST(CompareAddressesTest, OrdersByTheAddressBytes)
{
    const BYTE a[16] = {10, 0, 0, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    const BYTE b[16] = {10, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const BYTE c[16] = {10, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CCaptureEngine::CompareAddresses(0x0800, b, a), 1);
    EXPECT_EQ(CCaptureEngine::CompareAddresses(0x0800, a, b), -1);
    EXPECT_EQ(CCaptureEngine::CompareAddresses(0x0800, a, c), -1);  // equal over 4 bytes
    EXPECT_EQ(CCaptureEngine::CompareAddresses(0x86DD, a, c), 1);   // differs at byte 5
    EXPECT_EQ(CCaptureEngine::CompareAddresses(0x0800, a, a), -1);
}

TEST(FreeFrameDataTest, ReleasesTheLongCopy)
{
    const size_t before = CFrameCopyTable::Instance().LiveCopies();
    alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE] = {};
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    std::vector<BYTE> frame(2070, 1);
    record->CapturedLength = 2070;
    record->FrameCopy = CFrameCopyRef::Create(frame.data(), 2070).Detach();
    CPacket packet(0, record, MAX_PACKET_RECORD_SIZE, 0);
    CCaptureEngine::FreeFrameData(&packet);
    EXPECT_EQ(record->FrameCopy, 0u);
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), before);
    CCaptureEngine::FreeFrameData(nullptr);
}

}  // namespace
