// The whole program's start and end: the start-up sequence runs in this test process against
// private user folders, the engine on one end of a veth pair; a second start is the real program.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "CaptureFilterProfiles.h"
#include "GeneratedCaptures.h"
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

// Starts a program in the folder with its output and error output going to a file there; the pid.
pid_t StartProcess(const std::string& folder, const std::string& output, std::vector<std::string> arguments)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (chdir(folder.c_str()) != 0 || fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0)
        _exit(3);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(4);
}

// Waits for the process to end, at most `limit`; its wait status, or -1 when it was still running
// (it is killed then).
int WaitForProcess(pid_t child, std::chrono::seconds limit, const std::function<void()>& meanwhile = {})
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return status;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The real program started as a user starts it, with a capture file to open, on a desktop with a
// window manager where one is installed: once with no adapter chosen (the selection opens), once
// with one end of a veth pair remembered (it opens at the start; as root only). What GTK and the
// drawing library complain of goes to the error output, past the handlers this test program
// installs, so the output is read.
TEST_F(ProgramStartTest, TheRealProgramStartsWithoutComplaintsFromTheToolkit)
{
    const std::string folder = Root();
    // Large enough for the load to report its progress as the window first comes up.
    test_support::WritePcap(folder + "/capture.pcap", std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_arp.pcap",
                            300000);
    pid_t manager = -1;
    for (const char* path : {"/usr/bin/openbox", "/usr/local/bin/openbox"})
        if (manager < 0 && fs::exists(path))
            manager = StartProcess(folder, folder + "/manager.txt", {path});
    if (manager > 0)
        std::this_thread::sleep_for(std::chrono::seconds(1));

    VethPair pair("zelna-real", "zra", "zrb", "10.213.26");
    for (const bool withAdapter : {false, true}) {
        SCOPED_TRACE(withAdapter ? "remembered adapter" : "no adapter");
        if (withAdapter) {
            if (!pair.Ready())
                break;
            CSettingsStore store(ConfigFile("zelna.settings"));
            store.Load();
            store.SetString("Network Adapter", "ServiceName", "zrb");
            store.SetString("Network Adapter", "Description", "zrb (virtual Ethernet)");
            ASSERT_TRUE(store.Save());
            // The program, started from this thread, opens the adapter in the pair's namespace.
            ASSERT_TRUE(VethPair::Enter(pair.B()));
        }
        const std::string output = folder + "/program.txt";
        const pid_t program = StartProcess(folder, output, {ZELNA_PROGRAM, "capture.pcap"});
        ASSERT_GT(program, 0);
        // Time for the window, the file and the adapter to come up; then the session ends it (a
        // first signal cancels a dialog, the next closes the window).
        std::this_thread::sleep_for(std::chrono::seconds(6));
        int ticks = 0;
        const int status = WaitForProcess(program, std::chrono::seconds(30), [program, &ticks] {
            if (ticks++ % 5 == 0)
                kill(program, SIGTERM);
        });
        const std::string text = ReadText(output);
        EXPECT_NE(status, -1) << "the program did not end\n" << text;
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        for (const char* complaint :
             {"Gtk-CRITICAL", "Gtk-WARNING", "GLib-CRITICAL", "GLib-GObject", "pixman", "*** BUG ***"})
            EXPECT_EQ(text.find(complaint), std::string::npos) << complaint << " in the program's error output:\n"
                                                               << text;
    }
    if (manager > 0) {
        kill(manager, SIGTERM);
        WaitForProcess(manager, std::chrono::seconds(5));
    }
}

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
