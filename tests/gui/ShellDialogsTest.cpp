// The shell's own dialogs in the running program: the About box with this machine's facts, the
// scrolling credits it opens, and the TCP/UDP protocol definitions editor, whose new definition
// names the ports in the packet list at once. With ZELNA_SCREENSHOT_DIR set, each is captured.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "AboutDialog.h"
#include "ActivityLog.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "CreditsDialog.h"
#include "DefineProtocolDlg.h"
#include "GuiTestSupport.h"
#include "HelpPages.h"
#include "MarkupStatic.h"
#include "PacketListGrid.h"
#include "PacketSplitterView.h"
#include "PacketView.h"
#include "PortDefinitions.h"
#include "ProtocolDefinitionsDlg.h"
#include "ProtocolDefinitionsList.h"
#include "RunningProgram.h"
#include "SplashDialog.h"
#include "UserFolders.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/MenuCommand.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

template <typename T>
T* FindInside(wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(window))
        return found;
    for (wxWindow* child : window->GetChildren())
        if (T* found = FindInside<T>(child))
            return found;
    return nullptr;
}

// Runs a function on each modal dialog instead of showing it; the function's answer ends it.
class DialogDriver : public wxModalDialogHook {
public:
    explicit DialogDriver(std::function<int(wxDialog*)> answer) : m_Answer(std::move(answer)) { Register(); }
    ~DialogDriver() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override { return m_Answer(dialog); }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_Answer;
};

void Screenshot(wxWindow* window, const char* name)
{
    const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    window->Raise();
    PumpUntil([] { return false; }, 600ms);
    const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// One Ethernet frame of TCP data from port 40000 to port 47123, which no definition names.
void WriteUnnamedTcpCapture(const std::string& path)
{
    const unsigned char frame[] = {
        0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x08, 0x00,  // Ethernet
        0x45, 0x00, 0x00, 0x2C, 0x00, 0x01, 0x40, 0x00, 0x40, 0x06, 0x00, 0x00,              // IPv4
        10,   0,    0,    1,    10,   0,    0,    2,                                           //
        0x9C, 0x40, 0xB8, 0x13, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,              // TCP
        0x50, 0x18, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,                                      //
        0x01, 0x02, 0x03, 0x04,                                                              // data
    };
    const uint32_t header[6] = {0xA1B2C3D4, 0x00040002, 0, 0, 65535, 1};
    const uint32_t record[4] = {1700000000, 0, sizeof frame, sizeof frame};
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    file.write(reinterpret_cast<const char*>(record), sizeof record);
    file.write(reinterpret_cast<const char*>(frame), sizeof frame);
}

class ShellDialogsTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        setenv("GSETTINGS_BACKEND", "memory", 1);
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        PumpEvents();
    }

    static CMainFrame& Frame() { return *theApp().MainFrame(); }

    static wxString TextOf(wxWindow* dialog, int id)
    {
        auto* text = dynamic_cast<wxStaticText*>(dialog->FindWindow(id));
        return text != nullptr ? text->GetLabel() : wxString();
    }
};

}  // namespace

TEST_F(ShellDialogsTest, AboutShowsTheVersionAndThisMachineAndOpensTheCredits)
{
    int abouts = 0;
    {
        DialogDriver driver([&abouts](wxDialog* dialog) {
            abouts += dynamic_cast<CAboutDialog*>(dialog) != nullptr ? 1 : 0;
            return wxID_OK;
        });
        Command(ID_APP_ABOUT);
    }
    EXPECT_EQ(abouts, 1);

    auto* about = new CAboutDialog(&Frame());
    about->Show();
    PumpEvents();
    EXPECT_EQ(about->GetTitle(), wxString::FromUTF8("About Veltrix\u00AE/Ethernet"));
    EXPECT_EQ(TextOf(about, 1041), "Version 6.03.000");
    EXPECT_TRUE(TextOf(about, 1049).EndsWith(" KB")) << TextOf(about, 1049);
    EXPECT_TRUE(TextOf(about, 1050).EndsWith(" KB"));
    EXPECT_FALSE(TextOf(about, 1047).empty());
    EXPECT_TRUE(TextOf(about, 1048).Contains(" bit")) << TextOf(about, 1048);
    Screenshot(about, "about");

    auto* credits = new CCreditsDialog(about);
    credits->Show();
    PumpEvents();
    CMarkupStatic* control = credits->Credits();
    const MARKUP_LAYOUT& layout = control->Layout();
    ASSERT_FALSE(layout.Items.empty());
    EXPECT_EQ(layout.Items[0].Type, MARKUP_ITEM::Kind::Image) << "the logo comes first";
    EXPECT_GT(layout.ContentHeight, control->GetClientSize().GetHeight()) << "the credits scroll";
    // The text moves up by itself, and a drag moves it by hand.
    const int before = control->Offset();
    PumpUntil([control, before] { return control->Offset() > before + 5; }, 3s);
    EXPECT_GT(control->Offset(), before + 5);
    Screenshot(credits, "credits");
    credits->Destroy();
    about->Destroy();
    PumpEvents();
    CloseProgram();
}

TEST_F(ShellDialogsTest, AnAddedProtocolDefinitionNamesItsPortInThePacketList)
{
    const std::string capture = Root() + "/unnamed.pcap";
    WriteUnnamedTcpCapture(capture);
    theApp().OpenDocumentFile(capture);
    PumpEvents();
    CPacketListGrid* grid = nullptr;
    for (CZELNADoc* document : theApp().CaptureDocuments())
        if (document->IsFileDocument())
            grid = FindInside<CPacketListGrid>(document->GetFirstFrame());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() == 1; }));
    ASSERT_TRUE(grid->GetCellValue(0, 3).StartsWith("TCP 40000->47123")) << grid->GetCellValue(0, 3);

    const int before = theApp().PortDefinitions().GetCount();
    std::vector<std::string> refused;
    {
        DialogDriver driver([&](wxDialog* dialog) -> int {
            if (auto* define = dynamic_cast<CDefineProtocolDlg*>(dialog)) {
                EXPECT_TRUE(define->NameEdit()->IsEnabled());
                if (std::getenv("ZELNA_SCREENSHOT_DIR") != nullptr) {
                    define->Show();
                    Screenshot(define, "define-protocol");
                    define->Hide();
                }
                // First a name that exists in another case, then the new one.
                define->NameEdit()->SetValue("http");
                define->PortEdit(0)->SetValue("47123");
                if (define->Accept())
                    return wxID_OK;
                define->NameEdit()->SetValue("Zelna Test");
                return define->Accept() ? wxID_OK : wxID_CANCEL;
            }
            if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
                refused.push_back(message->GetMessage().utf8_string());
                return wxID_OK;
            }
            if (auto* editor = dynamic_cast<CProtocolDefinitionsDlg*>(dialog)) {
                editor->Show();
                PumpEvents();
                editor->OnAdd();
                Screenshot(editor, "protocol-definitions");
                editor->Hide();
                editor->Apply();
                return wxID_OK;
            }
            return wxID_CANCEL;
        });
        Command(ID_PROTOCOL_DEFINITIONS);
    }
    EXPECT_EQ(refused, std::vector<std::string>{"A protocol with this name is already defined."});
    EXPECT_EQ(theApp().PortDefinitions().GetCount(), before + 1);
    char name[PORT_NAME_SIZE] = {};
    ASSERT_TRUE(theApp().PortDefinitions().GetPortName(47123, 6, name, sizeof name));
    EXPECT_STREQ(name, "Zelna Test");
    EXPECT_TRUE(grid->GetCellValue(0, 3).StartsWith("TCP Zelna Test (40000->47123)")) << grid->GetCellValue(0, 3);
    CloseProgram();
}

TEST_F(ShellDialogsTest, ResetThenCancelLeavesTheStoreAndDeleteKeepsTheBuiltIns)
{
    const int before = theApp().PortDefinitions().GetCount();
    auto* dialog = new CProtocolDefinitionsDlg(&Frame(), theApp().PortDefinitions(), &Frame());
    CProtocolDefinitionsDlg& editor = *dialog;
    editor.Show();
    PumpEvents();
    CProtocolDefinitionsList* list = editor.List();
    EXPECT_EQ(list->GetNumberRows(), before);
    std::vector<PORT_DEFINITION> records;
    theApp().PortDefinitions().GetSortedRecords(&records);
    const auto protectedCount =
        std::count_if(records.begin(), records.end(), [](const PORT_DEFINITION& r) { return r.Protected != 0; });
    ASSERT_GT(protectedCount, 0);
    ASSERT_LT(protectedCount, before);
    editor.OnSelectAll();
    editor.OnDeleteSelected();
    EXPECT_EQ(list->GetNumberRows(), protectedCount) << "only the protected definitions stay";
    // What stays is bold.
    EXPECT_EQ(list->GetCellFont(0, 0).GetWeight(), wxFONTWEIGHT_BOLD);
    editor.OnReset();
    EXPECT_EQ(list->GetNumberRows(), 662);
    dialog->Destroy();
    PumpEvents();
    EXPECT_EQ(theApp().PortDefinitions().GetCount(), before);
    CloseProgram();
}

TEST_F(ShellDialogsTest, TheSplashClosesItselfAfterThreeSeconds)
{
    auto* splash = new CSplashDialog(&Frame());
    splash->Show();
    EXPECT_EQ(splash->VersionText(), "Version 6.03.000");
    wxWeakRef<CSplashDialog> alive(splash);
    PumpUntil([] { return false; }, 1s);
    EXPECT_TRUE(alive) << "still there after one second";
    EXPECT_TRUE(PumpUntil([&alive] { return !alive; }, 5s));
    CloseProgram();
}

TEST_F(ShellDialogsTest, ResetWindowContentsEmptiesTheNetworkStatisticsWindow)
{
    CActivityLog& log = theApp().Engine().GetActivityLog();
    for (int i = 0; i < 5; ++i)
        log.LogEvent("an event before the reset");
    const DWORD before = log.GetSequence();
    Frame().GetNotebook()->SetSelection(0);
    PumpEvents();
    ASSERT_NE(Frame().GetActiveChild(), nullptr);
    wxUpdateUIEvent state(ToWxId(ID_RESET_WINDOW_CONTENTS));
    state.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(state);
    EXPECT_TRUE(state.GetEnabled());
    Command(ID_RESET_WINDOW_CONTENTS);
    EXPECT_LT(log.GetSequence(), before) << "the activity log starts again";
    CloseProgram();
}

// Only files of the shipped data folder and https addresses ever reach the desktop's browser.
TEST(HelpPages, OnlyShippedFilesAndHttpsOpen)
{
    const std::string folder = std::filesystem::weakly_canonical(GetShippedDataFolder()).string();
    const std::string shipped = "file://" + folder + "/CAPTURE.DEF";
    EXPECT_TRUE(IsOpenableUrl(shipped));
    EXPECT_TRUE(IsOpenableUrl("https://example.org/a"));
    for (const char* refused : {"http://example.org/", "https://a b", "file:///etc/passwd", "javascript:alert(1)",
                                "ftp://example.org/", ""})
        EXPECT_FALSE(IsOpenableUrl(refused)) << refused;
    EXPECT_FALSE(IsOpenableUrl("file://" + folder + "/../data/CAPTURE.DEF/../../x"));
    EXPECT_FALSE(IsOpenableUrl("file://" + folder + "/missing.html"));
}
