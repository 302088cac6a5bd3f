// The statistics windows of the running program: the global summary window that the start opens,
// and the capture windows that Start and New Capture open and reuse, over one end of a veth pair.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "CaptureState.h"
#include "CaptureStatisticsView.h"
#include "CaptureView.h"
#include "CommandIdMap.h"
#include "AppStatusBar.h"
#include "CommandIds.h"
#include "DialogAnswers.h"
#include "GuiTestSupport.h"
#include "HexDumpGrid.h"
#include "HexPacketView.h"
#include "PacketSplitterView.h"
#include "RunningProgram.h"
#include "StatisticsTabView.h"
#include "ZELNADoc.h"
#include "ZELNAView.h"
#include "MainFrame.h"
#include "NetworkStatisticsBar.h"
#include "StatusTexts.h"
#include "ZelnaApp.h"
#include "GeneratedCaptures.h"
#include "capturefiles/CaptureFileTestSupport.h"
#include "support/FrameSender.h"
#include "support/MenuCommand.h"
#include "support/VethPair.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

class CaptureWindowTest : public test_support::RunningProgramTest {
protected:
    static std::vector<wxString> TabLabels(wxView* view)
    {
        std::vector<wxString> labels;
        auto* tabs = dynamic_cast<CStatisticsTabView*>(view);
        if (tabs == nullptr)
            return labels;
        for (size_t page = 0; page < tabs->Notebook()->GetPageCount(); ++page)
            labels.push_back(tabs->Notebook()->GetPageText(page));
        return labels;
    }

    static DWORD StoredPackets(CZELNADoc* document) { return document->GetPacketIndex().GetCount(); }

    // Frames of 20 made-up hosts sent into the pair from the other namespace.
    static void SendFrames(const VethPair& pair, unsigned count)
    {
        std::thread sender([&pair, count] {
            if (!VethPair::Enter(pair.A()))
                return;
            FrameSender frames("zwa", 20);
            frames.Send(count, 5000);
        });
        sender.join();
    }
};

}  // namespace

// Sends frames from the pair's first end (its interface zwa) until it goes out of scope, whichever way the test ends.
class BackgroundSender {
public:
    explicit BackgroundSender(const VethPair& pair)
        : m_Thread([this, &pair] {
              if (!VethPair::Enter(pair.A()))
                  return;
              FrameSender frames("zwa", 20);
              frames.Send(UINT64_MAX, 5000, &m_Stop);
          })
    {
    }
    ~BackgroundSender()
    {
        m_Stop = true;
        m_Thread.join();
    }
    BackgroundSender(const BackgroundSender&) = delete;
    BackgroundSender& operator=(const BackgroundSender&) = delete;

private:
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

TEST_F(CaptureWindowTest, TheStartOpensTheNetworkStatisticsWindowThatCannotBeClosed)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    CZELNADoc* global = theApp().m_pGlobalDoc;
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->IsGlobalSummaryDocument());
    EXPECT_EQ(global->GetTitle(), "Network Statistics");
    ASSERT_NE(dynamic_cast<CZELNAView*>(global->GetFirstView()), nullptr);
    const std::vector<wxString> expected = {"Nodes",        "Protocols", "Conversations",
                                            "MAC Addresses", "Bandwidth by IP", "History",
                                            "Connections",  "Port Activity", "Charts"};
    EXPECT_EQ(TabLabels(global->GetFirstView()), expected);

    wxWindow* frame = global->GetFirstFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->Close(false));
    PumpEvents();
    EXPECT_EQ(theApp().m_pGlobalDoc, global);
    EXPECT_TRUE(theApp().CaptureDocuments().empty());
    CloseProgram();
}

TEST_F(CaptureWindowTest, StartCountsIntoACaptureWindowThatStopAndStartReuse)
{
    VethPair pair("zelna-capwin", "zwa", "zwb", "10.213.22");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";

    Command(ID_CAPTURE_START);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_CAPTURING);
    EXPECT_TRUE(capture->GetTitle().StartsWith("Capture (Running)"));
    ASSERT_NE(dynamic_cast<CCaptureView*>(capture->GetFirstView()), nullptr);
    const std::vector<wxString> expected = {"Packets", "Nodes", "Protocols", "MAC Addresses", "Conversations"};
    EXPECT_EQ(TabLabels(capture->GetFirstView()), expected);

    SendFrames(pair, 300);
    EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 300; }, 10s)) << StoredPackets(capture);
    EXPECT_TRUE(PumpUntil([&] { return capture->GetNodeTable().GetCount() >= 20; }, 10s));
    const DWORD first = StoredPackets(capture);
    SendFrames(pair, 200);
    EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= first + 200; }, 10s));

    Command(ID_CAPTURE_STOP);
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);
    EXPECT_TRUE(capture->IsCaptureStopped());
    EXPECT_TRUE(capture->GetTitle().StartsWith("Capture: ")) << capture->GetTitle();

    // A frame of the stopped capture shown in the hex pane...
    auto* tabs = dynamic_cast<CStatisticsTabView*>(capture->GetFirstView());
    ASSERT_NE(tabs, nullptr);
    auto* packets = dynamic_cast<CPacketSplitterView*>(tabs->Notebook()->GetPage(0));
    ASSERT_NE(packets, nullptr);
    ASSERT_NE(packets->Hex(), nullptr);
    capture->SetSelectedPacket(first, 0);
    EXPECT_TRUE(PumpUntil([&] { return packets->Hex()->Grid()->GetNumberRows() > 0; }));

    // ...goes with the rest when Start reuses the stopped capture's window and empties it.
    Command(ID_CAPTURE_START);
    EXPECT_EQ(theApp().m_pCaptureDoc, capture);
    EXPECT_EQ(theApp().CaptureDocuments().size(), 1u);
    EXPECT_LT(StoredPackets(capture), 100u);
    PumpEvents();
    EXPECT_EQ(packets->Hex()->Grid()->GetNumberRows(), 0);
    SendFrames(pair, 100);
    EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 100; }, 10s));
    Command(ID_CAPTURE_STOP);

    // New Capture always opens a window of its own.
    Command(ID_CAPTURE_NEW);
    EXPECT_NE(theApp().m_pCaptureDoc, capture);
    EXPECT_EQ(theApp().CaptureDocuments().size(), 2u);
    Command(ID_CAPTURE_STOP);
    CloseProgram();
}

TEST_F(CaptureWindowTest, PauseHoldsTheCaptureAndPauseAgainResumesIt)
{
    VethPair pair("zelna-pause", "zwa", "zwb", "10.213.23");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    Command(ID_CAPTURE_NEW);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    Command(ID_CAPTURE_PAUSE);
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_PAUSED);
    EXPECT_EQ(capture->GetCaptureState(), CAPTURE_STATE_PAUSED);
    SendFrames(pair, 100);
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(StoredPackets(capture), 0u);
    Command(ID_CAPTURE_PAUSE);
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_CAPTURING);
    SendFrames(pair, 100);
    EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 100; }, 10s));
    Command(ID_CAPTURE_STOP);
    CloseProgram();
}

TEST_F(CaptureWindowTest, ClosingARunningCaptureWindowStopsTheCapture)
{
    VethPair pair("zelna-close", "zwa", "zwb", "10.213.24");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    Command(ID_CAPTURE_NEW);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    EXPECT_NE(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);
    ASSERT_TRUE(capture->GetFirstFrame()->Close(false));
    EXPECT_TRUE(PumpUntil([] { return theApp().CaptureDocuments().empty(); }));
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);
    EXPECT_EQ(theApp().m_pCaptureDoc, nullptr);
    // Start without a window to reuse opens a new one.
    Command(ID_CAPTURE_START);
    EXPECT_NE(theApp().m_pCaptureDoc, nullptr);
    Command(ID_CAPTURE_STOP);
    CloseProgram();
}

// Closing the program with a capture running stops the capture and asks about its frames; Cancel
// keeps the program as it was: the network statistics window, the adapter and the clock go on.
TEST_F(CaptureWindowTest, CancelInTheQuestionOfAClosingProgramKeepsItRunning)
{
    VethPair pair("zelna-quit", "zwa", "zwb", "10.213.26");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    test_support::DialogAnswers dialogs;
    Command(ID_CAPTURE_NEW);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    SendFrames(pair, 100);
    EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 100; }, 10s));
    capture->Modify(true);

    dialogs.AnswerMessages(wxID_CANCEL);
    CMainFrame* frame = theApp().MainFrame();
    EXPECT_FALSE(frame->Close());
    PumpEvents();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].rfind("Save changes to ", 0), 0u) << dialogs.Messages()[0];
    ASSERT_EQ(theApp().MainFrame(), frame);
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);
    EXPECT_EQ(theApp().CaptureDocuments(), std::vector<CZELNADoc*>{capture});
    ASSERT_NE(theApp().m_pGlobalDoc, nullptr);
    EXPECT_NE(theApp().m_pGlobalDoc->GetFirstFrame(), nullptr);
    EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 2u);
    EXPECT_TRUE(theApp().Engine().IsEngineRunning());
    EXPECT_FALSE(g_bApplicationClosing);
    // The network statistics window goes on counting what arrives.
    NETWORK_STATISTICS counters{};
    theApp().m_pGlobalDoc->GetStatistics(&counters);
    const double before = counters.Packets;
    SendFrames(pair, 50);
    EXPECT_TRUE(PumpUntil(
        [&] {
            theApp().m_pGlobalDoc->GetStatistics(&counters);
            return counters.Packets >= before + 50;
        },
        10s));

    // Asked again, No closes the program.
    dialogs.AnswerMessages(wxID_NO);
    frame->Close();
    EXPECT_TRUE(PumpUntil([] { return theApp().MainFrame() == nullptr; }));
    EXPECT_EQ(dialogs.Messages().size(), 2u);
    theApp().ExitInstance();
}

// The network statistics window asks for its own reset after a change of the statistics filters,
// whichever window is active: a running capture in the active window keeps its frames.
TEST_F(CaptureWindowTest, TheNetworkStatisticsWindowsResetLeavesTheActiveCaptureAlone)
{
    VethPair pair("zelna-reset", "zwa", "zwb", "10.213.28");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    Command(ID_CAPTURE_NEW);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(theApp().MainFrame()->GetActiveChild(), capture->GetFirstFrame());
    SendFrames(pair, 100);
    EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 100; }, 10s));
    CZELNADoc* global = theApp().m_pGlobalDoc;
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return global->GetNodeTable().GetCount() >= 20; }, 10s));

    wxWindow* window = global->GetFirstFrame();
    ASSERT_NE(window, nullptr);
    wxCommandEvent reset(wxEVT_MENU, ToWxId(ID_RESET_WINDOW_CONTENTS));
    reset.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(reset);
    PumpEvents();
    EXPECT_GE(StoredPackets(capture), 100u);
    EXPECT_LT(global->GetNodeTable().GetCount(), 20u);
    Command(ID_CAPTURE_STOP);
    CloseProgram();
}

// A capture shows how many frames it holds while it runs; saved, its window takes the file's name
// and loses the mark of unsaved frames. The save dialog offers a name made from the window's title.
TEST_F(CaptureWindowTest, ACaptureCountsAsItRunsAndSaveAsNamesItsWindow)
{
    VethPair pair("zelna-save", "zwa", "zwb", "10.213.25");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    setenv("GSETTINGS_BACKEND", "memory", 1);
    test_support::DialogAnswers dialogs;
    Command(ID_CAPTURE_NEW);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    SendFrames(pair, 150);
    CAppStatusBar* status = theApp().MainFrame()->StatusBar();
    EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 150; }, 10s));
    EXPECT_TRUE(PumpUntil(
        [&] { return status->GetStatusText(STATUS_PANE_COUNTS) == wxString::Format("Packets: %u", StoredPackets(capture)); },
        5s))
        << status->GetStatusText(STATUS_PANE_COUNTS);
    Command(ID_CAPTURE_STOP);
    capture->Modify(true);
    PumpEvents();
    ASSERT_TRUE(capture->GetFirstFrame()->GetLabel().EndsWith("*")) << capture->GetFirstFrame()->GetLabel();

    const std::string saved = Root() + "/saved.zcf";
    dialogs.AnswerFileDialog({saved, 1});
    wxCommandEvent saveAs(wxEVT_MENU, wxID_SAVEAS);
    theApp().MainFrame()->ProcessWindowEvent(saveAs);
    PumpEvents();
    ASSERT_TRUE(std::filesystem::exists(saved));
    ASSERT_EQ(dialogs.FileDialogNames().size(), 1u);
    EXPECT_EQ(dialogs.FileDialogNames()[0], "Capture");
    const wxString label = capture->GetFirstFrame()->GetLabel();
    EXPECT_TRUE(label.StartsWith("saved.zcf")) << label;
    EXPECT_FALSE(label.EndsWith("*")) << label;
    CloseProgram();
}

// Captures started, stopped and their windows closed, again and again while frames keep arriving,
// then the program closed as the user closes it: each closed window frees its capture's store, which
// the engine's threads must never reach again, and the end waits for no thread for good.
TEST_F(CaptureWindowTest, CapturesStartedStoppedAndClosedWhileFramesArriveThenTheProgramCloses)
{
    VethPair pair("zelna-restart", "zwa", "zwb", "10.213.25");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    const BackgroundSender sending(pair);
    auto counted = [] {
        NETWORK_STATISTICS statistics{};
        theApp().Engine().GetNetworkStatistics(&statistics);
        return statistics.Packets;
    };
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Command(ID_CAPTURE_NEW);
        CZELNADoc* capture = theApp().m_pCaptureDoc;
        ASSERT_NE(capture, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 50; }, 10s));
        Command(ID_CAPTURE_STOP);
        capture->Modify(false);
        ASSERT_TRUE(capture->GetFirstFrame()->Close(false));
        EXPECT_TRUE(PumpUntil([] { return theApp().CaptureDocuments().empty(); }));
        // The engine goes on counting what arrives.
        const double before = counted();
        EXPECT_TRUE(PumpUntil([&] { return counted() > before + 50; }, 10s));
    }
    const auto begin = std::chrono::steady_clock::now();
    CloseProgram();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);
}

// The packet-type and size counts of a document's counters, in the order the capture tab shows them.
static std::vector<double> TypeAndSizeCounts(CCaptureDocument& document)
{
    NETWORK_STATISTICS counters;
    document.GetStatistics(&counters);
    std::vector<double> counts;
    for (int slot = SLOT_BROADCAST; slot <= SLOT_OVERSIZE; ++slot)
        counts.push_back(counters.Slots[slot].Packets);
    return counts;
}

// A compressed file of many frames opened while a capture runs: its window's tabs are all made
// before the load, and the windows refresh from the load's progress pumps and after it. The file's
// packet types and sizes count its own frames, as the same file counted alone.
TEST_F(CaptureWindowTest, AFileOpenedWhileACaptureRunsKeepsItsOwnCounters)
{
    constexpr size_t kFrames = 40000;
    const std::string plain = Root() + "/many.pcap";
    test_support::WritePcap(plain, std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_email-troubles.pcap", kFrames);
    ASSERT_EQ(std::system(("gzip -1 -k '" + plain + "'").c_str()), 0);
    capture_files_test::FileDocument alone;
    ASSERT_EQ(alone.Load(plain).Outcome, CaptureLoadOutcome::Loaded);
    const std::vector<double> expected = TypeAndSizeCounts(alone.Get());

    VethPair pair("zelna-loadcap", "zwa", "zwb", "10.213.26");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    const BackgroundSender sending(pair);
    Command(ID_CAPTURE_START);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 200; }, 10s));

    theApp().OpenDocumentFile(plain + ".gz");
    CZELNADoc* file = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (CZELNADoc* document : theApp().CaptureDocuments())
            if (document != capture && document->IsFileDocument())
                file = document;
        return file != nullptr;
    }, 60s));
    // The windows' refreshes after the load, while the capture goes on.
    PumpUntil([] { return false; }, 2500ms);
    const std::vector<double> counts = TypeAndSizeCounts(*file);
    EXPECT_EQ(counts[0] + counts[1] + counts[2], static_cast<double>(kFrames));
    double sizes = 0;
    for (size_t i = 3; i < counts.size(); ++i)
        sizes += counts[i];
    EXPECT_EQ(sizes, static_cast<double>(kFrames));
    EXPECT_EQ(counts, expected);
    Command(ID_CAPTURE_STOP);
    CloseProgram();
}

// A capture file that cannot be created (its folder is missing, or is a file) refuses the Start
// before anything is emptied: the message names the file and the system's reason, and the reused
// window and the pane's capture tab keep the last capture's packets. Once the file can be made,
// Start reuses the window and the capture writes it.
TEST_F(CaptureWindowTest, AStartWhoseFileCannotBeCreatedNamesTheFileAndEmptiesNothing)
{
    VethPair pair("zelna-nofile", "zwa", "zwb", "10.213.27");
    if (!StartOnVeth(pair, "zwb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    Command(ID_CAPTURE_START);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    SendFrames(pair, 83);
    ASSERT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 83; }, 10s));
    Command(ID_CAPTURE_STOP);
    const DWORD stored = StoredPackets(capture);
    CCaptureStatisticsView* tab = theApp().MainFrame()->Properties()->CaptureView();
    const CCaptureStatisticsRows& rows = tab->Model();
    const int capturedRow = rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_PACKETS_CAPTURED);
    const auto captured = [&] {
        const SUMMARY_CELL* cell = rows.GetCell(capturedRow, 1);
        return cell == nullptr ? std::string() : cell->Text;
    };
    ASSERT_TRUE(PumpUntil([&] { return captured().starts_with(std::to_string(stored)); }, 10s)) << captured();
    const std::string before = captured();

    {
        std::FILE* file = std::fopen((Root() + "/plain").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{Root() + "/missing/net.zcf", std::strerror(ENOENT)}, {Root() + "/plain/net.zcf", std::strerror(ENOTDIR)}};
    test_support::DialogAnswers dialogs;
    CAPTURE_FILE_OPTIONS& disk = theApp().CaptureFilters().GetWorking()->CaptureFile;
    disk.Enabled = 1;
    disk.MultipleFiles = 0;
    disk.SingleLimitMB = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::snprintf(disk.FileName, sizeof(disk.FileName), "%s", c.path.c_str());
        const size_t shown = dialogs.Messages().size();
        Command(ID_CAPTURE_START);
        ASSERT_EQ(dialogs.Messages().size(), shown + 1);
        const std::string& message = dialogs.Messages().back();
        EXPECT_NE(message.find(c.path), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.find("low memory"), std::string::npos) << message;
        EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);
        EXPECT_EQ(theApp().m_pCaptureDoc, capture);
        EXPECT_EQ(theApp().CaptureDocuments().size(), 1u);
        PumpUntil([] { return false; }, 300ms);
        EXPECT_EQ(StoredPackets(capture), stored);
        EXPECT_EQ(captured(), before);
    }
    // New Capture is refused the same way, without a window of its own.
    Command(ID_CAPTURE_NEW);
    EXPECT_EQ(theApp().CaptureDocuments().size(), 1u);
    EXPECT_EQ(dialogs.Messages().size(), std::size(cases) + 1);

    const std::string good = Root() + "/net.zcf";
    std::snprintf(disk.FileName, sizeof(disk.FileName), "%s", good.c_str());
    Command(ID_CAPTURE_START);
    EXPECT_EQ(theApp().m_pCaptureDoc, capture);
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_CAPTURING);
    SendFrames(pair, 20);
    EXPECT_TRUE(PumpUntil([&] { return StoredPackets(capture) >= 20; }, 10s));
    Command(ID_CAPTURE_STOP);
    EXPECT_TRUE(std::filesystem::exists(good));
    EXPECT_EQ(dialogs.Messages().size(), std::size(cases) + 1);
    CloseProgram();
}
