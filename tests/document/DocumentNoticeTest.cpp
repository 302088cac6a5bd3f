// The capture document's update notice: which changes each observer is told of, that a look at an
// unchanged document tells nothing, and that an observer removed (also while it is told) hears nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureState.h"
#include "LocaleFormatter.h"
#include "document/DocumentCaptureFixture.h"
#include "document/DocumentFrames.h"
#include "document/DocumentTestSupport.h"

namespace {

using namespace document_test;
using packet_test::RecordBuffer;

// Every notice it is told, in order; an action may run on the next one.
class RecordingObserver : public IDocumentObserver {
public:
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override
    {
        Notices.push_back(notice.Changes);
        if (OnNext) {
            auto action = std::move(OnNext);
            OnNext = nullptr;
            action();
        }
    }
    std::vector<unsigned> Notices;
    std::function<void()> OnNext;
};

class DocumentNoticeTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_Document.InitCaptureDocument());
        ASSERT_TRUE(m_Document.AllocatePacketIndex(QUEUE_ARRAY_GROWABLE));
        m_Document.AddObserver(&m_Observer);
    }
    void TearDown() override { m_Document.RemoveObserver(&m_Observer); }

    // Indexes a frame as the processing thread would.
    void Add(unsigned count = 1)
    {
        for (unsigned i = 0; i < count; ++i) {
            RecordBuffer buffer(UdpFrame());
            Bytes record(buffer.Record()->CapturedLength + PACKET_RECORD_OVERHEAD, 0);
            std::memcpy(record.data(), buffer.Record(), static_cast<size_t>(buffer.Length()));
            auto* stored = reinterpret_cast<PACKET_RECORD*>(record.data());
            m_Document.AddPacket(stored, stored->CapturedLength);
        }
    }

    CCaptureEngine m_Engine;
    CLocaleFormatter m_Formatter{"C"};
    MessageLog m_Main;
    CCaptureDocument m_Document{CAPTURE_DOCUMENT_CONTEXT{&m_Engine, nullptr, &m_Formatter, &m_Main}};
    RecordingObserver m_Observer;
};

struct NoticeCase {
    const char* Name;
    std::function<void(DocumentNoticeTest&)> Change;
    std::vector<unsigned> Expected;  // the notices the change and one look after it give, in order
};

class DocumentNoticeCases : public DocumentNoticeTest, public ::testing::WithParamInterface<NoticeCase> {};

const NoticeCase kCases[] = {
    {"NothingChanged", [](DocumentNoticeTest&) {}, {}},
    {"FramesIndexed", [](DocumentNoticeTest& t) { t.Add(3); }, {DocumentChange::RowsAdded}},
    {"IndexEmptied",
     [](DocumentNoticeTest& t) {
         t.Add(2);
         t.m_Document.CheckForChanges();
         t.m_Document.GetPacketIndex().Reset();
     },
     {DocumentChange::RowsAdded, DocumentChange::RowsAdded}},
    {"Paused", [](DocumentNoticeTest& t) { t.m_Document.SetCaptureState(CAPTURE_STATE_PAUSED); },
     {DocumentChange::CaptureState}},
    {"SameStateAgain", [](DocumentNoticeTest& t) { t.m_Document.SetCaptureState(CAPTURE_STATE_IDLE); }, {}},
    // A reset tells Reset and leaves nothing for the next look to tell.
    {"ResetAfterFrames",
     [](DocumentNoticeTest& t) {
         t.Add(2);
         t.m_Document.ResetViews();
     },
     {DocumentChange::Reset}},
    // ResetCapture runs under the engine's locks and tells nothing itself; the state it changed is
    // told by the next look.
    {"StateChangedUnderTheResetLocks",
     [](DocumentNoticeTest& t) {
         CCaptureDocument& document = t.m_Document;
         document.SetCaptureState(CAPTURE_STATE_PAUSED);
         document.LockForReset();
         document.ResetCapture();
         document.UnlockAfterReset();
     },
     {DocumentChange::CaptureState, DocumentChange::CaptureState}},
};

TEST_P(DocumentNoticeCases, ChangeAndOneLookTellTheExpectedNotices)
{
    const NoticeCase& c = GetParam();
    c.Change(*this);
    m_Document.CheckForChanges();
    EXPECT_EQ(m_Observer.Notices, c.Expected);
    // Told once: a second look finds nothing new.
    m_Observer.Notices.clear();
    EXPECT_EQ(m_Document.CheckForChanges(), 0u);
    EXPECT_TRUE(m_Observer.Notices.empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, DocumentNoticeCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.Name); });

// The clock's tick: a capture's document tells StatisticsRefreshed at every tick, in the one notice
// that carries what else changed; a loaded file's tells only what changed.
TEST_F(DocumentNoticeTest, EveryTickOfACaptureTellsOneNoticeWithStatisticsRefreshed)
{
    Add(3);
    EXPECT_EQ(m_Document.ClockTick(), DocumentChange::StatisticsRefreshed | DocumentChange::RowsAdded);
    EXPECT_EQ(m_Document.ClockTick(), DocumentChange::StatisticsRefreshed);
    EXPECT_EQ(m_Observer.Notices, (std::vector<unsigned>{DocumentChange::StatisticsRefreshed | DocumentChange::RowsAdded,
                                                         DocumentChange::StatisticsRefreshed}));
}

TEST_F(DocumentNoticeTest, ATickOfALoadedFileTellsOnlyWhatChanged)
{
    m_Document.CheckForChanges();
    m_Document.SetLoadState(DOCUMENT_LOADED);
    EXPECT_EQ(m_Document.ClockTick(), 0u);
    Add(1);
    EXPECT_EQ(m_Document.ClockTick(), DocumentChange::RowsAdded);
    EXPECT_EQ(m_Observer.Notices, std::vector<unsigned>{DocumentChange::RowsAdded});
}

// A full ring keeps its count while a capture runs on: the frames indexed still tell RowsAdded.
TEST_F(DocumentNoticeTest, RingThatMovesOnWithTheSameCountTellsRowsAdded)
{
    ASSERT_TRUE(m_Document.AllocatePacketIndex(2));
    Add(2);
    EXPECT_EQ(m_Document.CheckForChanges(), DocumentChange::RowsAdded);
    const DWORD full = m_Document.GetPacketIndex().GetCount();
    Add(1);
    ASSERT_EQ(m_Document.GetPacketIndex().GetCount(), full);
    EXPECT_EQ(m_Document.CheckForChanges(), DocumentChange::RowsAdded);
}

TEST_F(DocumentNoticeTest, RemovedObserverHearsNothing)
{
    RecordingObserver other;
    m_Document.AddObserver(&other);
    m_Document.AddObserver(&other);  // once only
    m_Document.RemoveObserver(&m_Observer);
    Add();
    m_Document.CheckForChanges();
    m_Document.ResetViews();
    EXPECT_TRUE(m_Observer.Notices.empty());
    EXPECT_EQ(other.Notices, (std::vector<unsigned>{DocumentChange::RowsAdded, DocumentChange::Reset}));
    m_Document.RemoveObserver(&other);
}

// A view that closes while it is told (removing another pane with it) leaves the other untold.
TEST_F(DocumentNoticeTest, ObserverRemovedWhileANoticeIsToldIsSkipped)
{
    RecordingObserver second;
    m_Document.AddObserver(&second);
    m_Observer.OnNext = [&] { m_Document.RemoveObserver(&second); };
    m_Document.ResetViews();
    EXPECT_EQ(m_Observer.Notices, std::vector<unsigned>{DocumentChange::Reset});
    EXPECT_TRUE(second.Notices.empty());
}

// A real capture: start and stop tell the capture state at once; frames and their statistics are
// told by the look that follows them.
TEST_F(DocumentCapture, NoticesFollowACapture)
{
    RecordingObserver observer;
    m_Document.AddObserver(&observer);
    Start();
    EXPECT_EQ(observer.Notices, std::vector<unsigned>{DocumentChange::CaptureState});
    observer.Notices.clear();
    for (ULONGLONG sequence = 1; sequence <= 20; ++sequence)
        Send(sequence, HostFrame(static_cast<unsigned>(sequence)));
    ASSERT_TRUE(WaitUntil([&] { return m_Document.GetFramesCounted() == 20; }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();
    EXPECT_EQ(observer.Notices, std::vector<unsigned>{DocumentChange::CaptureState});
    EXPECT_EQ(m_Document.CheckForChanges(), DocumentChange::RowsAdded | DocumentChange::StatisticsRefreshed);
    EXPECT_EQ(m_Document.CheckForChanges(), 0u);
    m_Document.RemoveObserver(&observer);
}

}  // namespace
