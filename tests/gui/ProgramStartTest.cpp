// The whole program's start and end: the start-up sequence runs in this test process against
// private user folders, the engine on one end of a veth pair; a second start is the real program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "CaptureFilterProfiles.h"
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "RunningProgram.h"
#include "SelectAdapterDlg.h"
#include "SettingsStore.h"
#include "ZelnaApp.h"
#include "support/FrameSender.h"
#include "support/VethPair.h"

namespace {

namespace fs = std::filesystem;

class ProgramStartTest : public test_support::RunningProgramTest {};

}  // namespace

TEST_F(ProgramStartTest, WithoutAnAdapterOffersTheSelectionAndSavesItsFilesOnClose)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    CMainFrame* frame = theApp().MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(PumpUntil([this] { return m_AdapterDialogShown; }));
    EXPECT_FALSE(theApp().Engine().IsAdapterOpen());
    CloseProgram();

    for (const char* name : {"zelna.settings", "CAPTURE.FLT", "NetworkStatistics.FLT", "PROTOCOL.STY"})
        EXPECT_TRUE(fs::exists(ConfigFile(name))) << name;
    EXPECT_TRUE(fs::exists(DataFile("IPPORTS.DEF")));
    CSettingsStore store(ConfigFile("zelna.settings"));
    ASSERT_TRUE(store.Load());
    DWORD version = 0;
    EXPECT_TRUE(store.QueryDword("Settings", "VersionNumber", &version));
}

TEST_F(ProgramStartTest, TheRememberedAdapterCountsFramesFromTheStart)
{
    VethPair pair("zelna-start", "zsa", "zsb", "10.213.21");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    {
        CSettingsStore store(ConfigFile("zelna.settings"));
        store.SetString("Network Adapter", "ServiceName", "zsb");
        store.SetString("Network Adapter", "Description", "zsb (virtual Ethernet)");
        ASSERT_TRUE(store.Save());
    }
    // The program's thread opens the adapter in the namespace that holds its end of the pair.
    ASSERT_TRUE(VethPair::Enter(pair.B()));
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    EXPECT_TRUE(theApp().Engine().IsAdapterOpen());
    EXPECT_TRUE(theApp().Engine().IsEngineRunning());

    std::thread sender([&pair] {
        if (!VethPair::Enter(pair.A()))
            return;
        FrameSender frames("zsa", 20);
        frames.Send(200, 2000);
    });
    sender.join();
    EXPECT_TRUE(PumpUntil([] {
        NETWORK_STATISTICS statistics{};
        return theApp().Engine().GetNetworkStatistics(&statistics) && statistics.Packets >= 200;
    }));
    EXPECT_FALSE(m_AdapterDialogShown);
    CloseProgram();

    CSettingsStore store(ConfigFile("zelna.settings"));
    ASSERT_TRUE(store.Load());
    std::string adapter;
    EXPECT_TRUE(store.QueryString("Network Adapter", "ServiceName", &adapter));
    EXPECT_EQ(adapter, "zsb");
}

TEST_F(ProgramStartTest, ASecondStartHandsItsFileToTheFirstAndEnds)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    const std::string folder = Root();
    // A real capture under the name the second start is given.
    fs::copy_file(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ndpi_NTPv2.pcap", folder + "/capture.zcf");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(3);
        execl(ZELNA_PROGRAM, ZELNA_PROGRAM, "capture.zcf", static_cast<char*>(nullptr));
        _exit(4);
    }
    int status = -1;
    const bool ended = PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(20));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the second start did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(PumpUntil([&] { return theApp().LastOpenRequest() == folder + "/capture.zcf"; }));
    // The file opens in a capture window of its own.
    EXPECT_TRUE(PumpUntil([] {
        const auto documents = theApp().CaptureDocuments();
        return documents.size() == 1 && documents[0]->IsFileDocument() && documents[0]->GetPacketIndex().GetCount() > 0;
    }));
    CloseProgram();
}
