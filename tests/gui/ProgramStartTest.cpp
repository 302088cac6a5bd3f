// The whole program's start and end: the start-up sequence runs in this test process against
// private user folders, the engine on one end of a veth pair; a second start is the real program.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "AppStatusBar.h"
#include "CaptureFilterProfiles.h"
#include "CommandIds.h"
#include "DialogAnswers.h"
#include "FileProgressHost.h"
#include "GeneratedCaptures.h"
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "RunningProgram.h"
#include "SelectAdapterDlg.h"
#include "SettingsStore.h"
#include "StatusTexts.h"
#include "WindowManager.h"
#include "ZelnaApp.h"
#include "support/FifoRelease.h"
#include "support/FrameSender.h"
#include "support/MenuCommand.h"
#include "support/VethPair.h"

namespace {

namespace fs = std::filesystem;

class ProgramStartTest : public test_support::RunningProgramTest {
protected:
    // The real program, started in the folder with the arguments given; its process id.
    static pid_t StartProgram(const std::string& folder, const char* argument = nullptr)
    {
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(3);
            execl(ZELNA_PROGRAM, ZELNA_PROGRAM, argument, static_cast<char*>(nullptr));
            _exit(4);
        }
        return child;
    }
    // Whether the program ended within the time, its wait status in *status; one that did not is
    // killed.
    static bool Ended(pid_t child, int* status, std::chrono::milliseconds limit)
    {
        const bool ended = PumpUntil([&] { return waitpid(child, status, WNOHANG) == child; }, limit);
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, status, 0);
        }
        return ended;
    }
};

int ConnectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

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
    test_support::WindowManager manager(folder + "/manager.txt");

    VethPair pair("zelna-real", "zra", "zrb", "10.213.26");
    for (const bool withAdapter : {false, true}) {
        SCOPED_TRACE(withAdapter ? "remembered adapter" : "no adapter");
        if (withAdapter) {
            if (!pair.Ready())
                break;
            // The program, started from this thread, opens the adapter in the pair's namespace.
            ASSERT_TRUE(UseVethAdapter(pair, "zrb"));
        }
        const std::string output = folder + "/program.txt";
        const pid_t program = StartProcess(folder, output, {ZELNA_PROGRAM, "capture.pcap"});
        ASSERT_GT(program, 0);
        // Time for the window, the file and the adapter to come up; then the session ends it. One
        // signal cancels a dialog and closes the window; a second one while the program already
        // ends would end it at once, as a second signal should.
        std::this_thread::sleep_for(std::chrono::seconds(6));
        kill(program, SIGTERM);
        const int status = WaitForProcess(program, std::chrono::seconds(30));
        const std::string text = ReadText(output);
        EXPECT_NE(status, -1) << "the program did not end\n" << text;
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        for (const char* complaint :
             {"Gtk-CRITICAL", "Gtk-WARNING", "GLib-CRITICAL", "GLib-GObject", "pixman", "*** BUG ***"})
            EXPECT_EQ(text.find(complaint), std::string::npos) << complaint << " in the program's error output:\n"
                                                               << text;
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
    // The program's thread opens the adapter in the namespace that holds its end of the pair.
    ASSERT_TRUE(UseVethAdapter(pair, "zsb"));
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

// Another adapter chosen that cannot be opened (loopback is no Ethernet) leaves the program without
// an adapter, and the status bar no longer tells the wire speed of the adapter it closed.
TEST_F(ProgramStartTest, AnAdapterChosenThatCannotOpenLeavesNoWireSpeedShown)
{
    VethPair pair("zelna-other", "zsa", "zsb", "10.213.27");
    if (!StartOnVeth(pair, "zsb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    m_Watch.Stop();
    const CAppStatusBar* status = theApp().MainFrame()->StatusBar();
    EXPECT_TRUE(status->GetStatusText(STATUS_PANE_WIRE_SPEED).StartsWith("Wire speed: "))
        << status->GetStatusText(STATUS_PANE_WIRE_SPEED);

    // The engine's reason comes in a message box, answered.
    test_support::DialogAnswers dialogs;
    bool chosen = false;
    theApp().MainFrame()->CallAfter([&chosen] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CSelectAdapterDlg*>(window);
            if (dialog == nullptr || !dialog->IsModal())
                continue;
            const auto& entries = dialog->Selection().Entries();
            for (size_t row = 0; row < entries.size(); ++row)
                if (std::strcmp(entries[row].NdisName, "lo") == 0)
                    dialog->AdapterList()->SelectRow(static_cast<unsigned>(row));
            chosen = dialog->SelectedRow() >= 0;
            wxCommandEvent select(wxEVT_BUTTON, wxID_OK);
            select.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->ProcessWindowEvent(select);
        }
    });
    test_support::Command(ID_SELECT_ADAPTER);
    PumpEvents();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_FALSE(theApp().Engine().IsAdapterOpen());
    EXPECT_EQ(status->GetStatusText(STATUS_PANE_WIRE_SPEED), "");
    CloseProgram();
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

// Processes of the same user that connect to the running program and say nothing do not keep a
// second start from handing its file over: it ends at once, having been answered.
TEST_F(ProgramStartTest, ASecondStartIsAnsweredWhileIdleConnectionsWait)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    const std::string socketPath = Root() + "/run/zelna/instance.socket";
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(ConnectTo(socketPath));
        ASSERT_GE(idle.back(), 0) << i;
    }
    const pid_t child = StartProgram(Root());
    ASSERT_GE(child, 0);
    int status = -1;
    const bool ended = Ended(child, &status, std::chrono::seconds(15));
    for (int fd : idle)
        close(fd);
    ASSERT_TRUE(ended) << "the second start did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the hand-over failed";
    CloseProgram();
}

// A termination signal while the start's adapter dialog waits for an answer ends the program: the
// dialog is cancelled and the main window closes, as the user would close it.
TEST_F(ProgramStartTest, ASignalWhileTheAdapterDialogWaitsEndsTheProgram)
{
    ASSERT_TRUE(theApp().InitInstance());
    bool dialogShown = false;
    wxTimer signal;
    signal.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CSelectAdapterDlg*>(window);
            if (dialog != nullptr && dialog->IsModal() && !dialogShown) {
                dialogShown = true;
                kill(getpid(), SIGTERM);
            }
        }
    });
    signal.Start(20);
    EXPECT_TRUE(PumpUntil([] { return theApp().MainFrame() == nullptr; }, std::chrono::seconds(10)));
    signal.Stop();
    EXPECT_TRUE(dialogShown);
    // Closed anyway, so that the next test starts from nothing.
    if (theApp().MainFrame() != nullptr)
        CloseProgram();
    else
        theApp().ExitInstance();
    EXPECT_TRUE(fs::exists(ConfigFile("zelna.settings")));
}

// The real program given SIGTERM in its start ends within moments, whatever it was doing: still
// starting, waiting in the adapter dialog, or showing a message box about the file it was given.
TEST_F(ProgramStartTest, ASignalDuringTheStartEndsTheProgram)
{
    test_support::FifoRelease fifo(Root() + "/pipe.pcap");
    ASSERT_TRUE(fifo.Made());
    const struct {
        int DelayMs;
        const char* Argument;
    } cases[] = {{300, nullptr}, {1500, nullptr}, {2500, "pipe.pcap"}};
    for (const auto& start : cases) {
        SCOPED_TRACE(start.DelayMs);
        const pid_t child = StartProgram(Root(), start.Argument);
        ASSERT_GE(child, 0);
        PumpUntil([] { return false; }, std::chrono::milliseconds(start.DelayMs));
        kill(child, SIGTERM);
        int status = -1;
        EXPECT_TRUE(Ended(child, &status, std::chrono::seconds(10))) << "still running after SIGTERM";
    }
}

// A named pipe where the settings file belongs is not read (the start does not wait on it); a named
// pipe given as a capture file is refused with what it is.
TEST_F(ProgramStartTest, NamedPipesAreNeverWaitedFor)
{
    test_support::FifoRelease settings(ConfigFile("zelna.settings"));
    ASSERT_TRUE(settings.Made());
    CancelAdapterDialogs();
    test_support::DialogAnswers dialogs;
    dialogs.AnswerMessages(wxID_OK);
    ASSERT_TRUE(theApp().InitInstance());
    EXPECT_FALSE(settings.ReleasedAReader()) << "the start waited on the settings pipe";

    test_support::FifoRelease capture(Root() + "/trace.pcap");
    ASSERT_TRUE(capture.Made());
    theApp().OpenDocumentFile(capture.Path());
    EXPECT_FALSE(capture.ReleasedAReader()) << "the load waited on the capture pipe";
    ASSERT_FALSE(dialogs.Messages().empty());
    EXPECT_EQ(dialogs.Messages().back(), capture.Path() + " is a named pipe (FIFO), not a file: only files can be loaded.");

    theApp().OpenDocumentFile(Root() + "/gone.pcap");
    EXPECT_EQ(dialogs.Messages().back(), "The file " + Root() + "/gone.pcap does not exist.");
    CloseProgram();
}

// A long load keeps the window served and stops on Esc: the key arrives while the file still loads,
// and the capture window is left empty, with nothing to say.
TEST_F(ProgramStartTest, EscStopsALongLoad)
{
    // A compressed libpcap file of 300,000 small frames.
    const std::string path = Root() + "/long.pcap.gz";
    {
        gzFile out = gzopen(path.c_str(), "wb1");
        ASSERT_NE(out, nullptr);
        const uint32_t header[6] = {0xA1B2C3D4, 0x00040002, 0, 0, 65535, 1};
        gzwrite(out, header, sizeof header);
        std::vector<unsigned char> record(16 + 60, 0);
        for (uint32_t i = 0; i < 300000; ++i) {
            const uint32_t head[4] = {1700000000 + i / 1000, i % 1000, 60, 60};
            std::memcpy(record.data(), head, sizeof head);
            FrameSender::BuildFrame(i % 50, (i + 1) % 50, record.data() + 16);
            gzwrite(out, record.data(), static_cast<unsigned>(record.size()));
        }
        gzclose(out);
    }
    CancelAdapterDialogs();
    test_support::DialogAnswers dialogs;
    dialogs.AnswerMessages(wxID_OK);
    ASSERT_TRUE(theApp().InitInstance());

    int keys = 0;
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (CFileProgressHost::Active() == nullptr || keys > 0)
            return;
        ++keys;
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        theApp().MainFrame()->ProcessWindowEvent(key);
    });
    escape.Start(1);
    theApp().OpenDocumentFile(path);
    escape.Stop();
    EXPECT_EQ(keys, 1) << "the window was not served while the file loaded";
    // A stopped load loads nothing, and like a refused file leaves no empty window behind.
    EXPECT_TRUE(theApp().CaptureDocuments().empty());
    EXPECT_TRUE(dialogs.Messages().empty());
    CloseProgram();
}
