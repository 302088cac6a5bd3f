// QuickCapture from a packet list row, as a user takes it: a capture on a virtual Ethernet link has
// stopped, the user picks a frame of one conversation and presses QuickCapture. A capture starts in a
// new window that keeps that conversation's frames alone, the first window keeps what it had, and no
// second quick capture can start while the new one runs.
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include "CaptureState.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "PacketIndexRecord.h"
#include "PacketListGrid.h"
#include "PacketSplitterView.h"
#include "PacketView.h"
#include "RunningProgram.h"
#include "StatisticsTabView.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/FrameSender.h"
#include "support/MenuCommand.h"
#include "support/VethPair.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

// Four made-up hosts, each sending to the next: four conversations, frames in turn.
constexpr unsigned kHosts = 4;

// The list's rows as the window shows them, read once the capture has stopped.
std::vector<PACKET_INDEX_RECORD> Rows(CPacketSplitterView& window)
{
    window.PacketList()->RefreshList();
    PumpEvents();
    CPacketListGrid& grid = *window.PacketList()->Grid();
    std::vector<PACKET_INDEX_RECORD> rows(static_cast<size_t>(grid.GetNumberRows()));
    for (size_t row = 0; row < rows.size(); ++row)
        EXPECT_TRUE(grid.Rows().GetRecord(static_cast<LONG>(row), &rows[row])) << row;
    return rows;
}

class QuickCaptureTest : public test_support::RunningProgramTest {
protected:
    void TearDown() override
    {
        if (theApp().MainFrame() != nullptr)
            CloseProgram();
        RunningProgramTest::TearDown();
    }

    // Frames from the pair's first end: `perConversation` of each of the four conversations.
    static void Send(const VethPair& pair, unsigned perConversation)
    {
        std::thread sender([&pair, perConversation] {
            if (!VethPair::Enter(pair.A()))
                return;
            FrameSender frames("zqa", kHosts);
            frames.Send(static_cast<uint64_t>(perConversation) * kHosts, 2000);
        });
        sender.join();
    }

    // Waits until the document's list holds `count` frames.
    static bool WaitForFrames(CZELNADoc* document, DWORD count)
    {
        return PumpUntil([document, count] { return document->GetPacketIndex().GetCount() >= count; }, 10s);
    }
};

}  // namespace

TEST_F(QuickCaptureTest, ARowsQuickCaptureKeepsItsConversationInANewWindow)
{
    VethPair pair("zelna-quick", "zqa", "zqb", "10.213.25");
    if (!StartOnVeth(pair, "zqb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    Command(ID_CAPTURE_START);
    CZELNADoc* first = theApp().m_pCaptureDoc;
    ASSERT_NE(first, nullptr);
    Send(pair, 10);
    ASSERT_TRUE(WaitForFrames(first, 10 * kHosts)) << first->GetPacketIndex().GetCount();
    Command(ID_CAPTURE_STOP);
    ASSERT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);

    // The user picks the first frame of the list and presses QuickCapture.
    CPacketSplitterView* window = PacketWindow(first);
    ASSERT_NE(window, nullptr);
    const std::vector<PACKET_INDEX_RECORD> before = Rows(*window);
    ASSERT_EQ(before.size(), 10u * kHosts);
    first->GetFirstView()->Activate(true);
    CPacketListGrid& grid = *window->PacketList()->Grid();
    grid.GetGridWindow()->SetFocus();
    grid.GoToCell(0, 0);
    PumpEvents();
    PACKET_INDEX_RECORD picked{};
    ASSERT_TRUE(grid.GetCurrentRecord(&picked));
    EXPECT_TRUE(window->PacketList()->IsCommandEnabled(ID_QUICK_CAPTURE));
    ASSERT_TRUE(Command(ID_QUICK_CAPTURE));

    // A capture runs, in a window of its own.
    EXPECT_NE(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);
    ASSERT_EQ(theApp().CaptureDocuments().size(), 2u);
    CZELNADoc* quick = theApp().m_pCaptureDoc;
    ASSERT_NE(quick, nullptr);
    EXPECT_NE(quick, first);
    // A second one waits for the engine to be idle.
    EXPECT_FALSE(window->PacketList()->IsCommandEnabled(ID_QUICK_CAPTURE));

    // Of the four conversations, the new window keeps the picked one's frames alone.
    Send(pair, 20);
    EXPECT_TRUE(WaitForFrames(quick, 20)) << quick->GetPacketIndex().GetCount();
    PumpUntil([] { return false; }, 300ms);
    Command(ID_CAPTURE_STOP);
    CPacketSplitterView* quickWindow = PacketWindow(quick);
    ASSERT_NE(quickWindow, nullptr);
    const std::vector<PACKET_INDEX_RECORD> kept = Rows(*quickWindow);
    EXPECT_EQ(kept.size(), 20u);
    for (const PACKET_INDEX_RECORD& row : kept) {
        EXPECT_EQ(std::memcmp(row.SourceAddress, picked.SourceAddress, 4), 0) << row.SequenceNumber;
        EXPECT_EQ(std::memcmp(row.DestinationAddress, picked.DestinationAddress, 4), 0) << row.SequenceNumber;
        EXPECT_EQ(row.SourcePort, picked.SourcePort);
    }
    // The first window keeps the frames it had.
    EXPECT_EQ(Rows(*window).size(), before.size());
}
