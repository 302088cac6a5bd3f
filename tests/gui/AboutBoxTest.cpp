// The About box as the user meets it in the running program: Return closes it (OK is its default
// button, Credits only opens on its own button), and a capture file that a second start of the
// program hands over while the box is open loads at once, behind the box.
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include "AboutDialog.h"
#include "CreditsDialog.h"
#include "GuiTestSupport.h"
#include "PacketListGrid.h"
#include "RunningProgram.h"
#include "SingleInstanceChannel.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"

namespace {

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

// Counts the Credits dialogs that open, and ends each at once; every other dialog shows as usual.
class CreditsCounter : public wxModalDialogHook {
public:
    CreditsCounter() { Register(); }
    ~CreditsCounter() override { Unregister(); }
    int Count() const { return m_Count; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<CCreditsDialog*>(dialog) == nullptr)
            return wxID_NONE;
        ++m_Count;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    int m_Count = 0;
};

// Rows of the packet list of the capture window that shows a file, -1 while there is none.
int LoadedFileRows()
{
    for (CZELNADoc* document : theApp().CaptureDocuments()) {
        if (!document->IsFileDocument())
            continue;
        if (auto* grid = FindInside<CPacketListGrid>(document->GetFirstFrame()))
            return grid->GetNumberRows();
    }
    return -1;
}

class AboutBoxTest : public test_support::RunningProgramTest {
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

    // Shows the About box modally and runs `whileOpen` inside its loop; the box is ended with Cancel
    // should `whileOpen` leave it open. ShowModal's answer.
    static int RunAboutBox(const std::function<void(CAboutDialog&)>& whileOpen)
    {
        CAboutDialog about(&Frame());
        about.CallAfter([&about, &whileOpen] {
            PumpUntil([&about] { return about.IsShownOnScreen(); }, 3s);
            whileOpen(about);
            if (about.IsModal())
                about.EndModal(wxID_CANCEL);
        });
        return about.ShowModal();
    }
};

}  // namespace

TEST_F(AboutBoxTest, ReturnClosesTheBoxWithoutOpeningTheCredits)
{
    CreditsCounter credits;
    const int answer = RunAboutBox([&credits](CAboutDialog& about) {
        auto* ok = dynamic_cast<wxButton*>(about.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(about.GetDefaultItem(), ok);
        EXPECT_EQ(wxWindow::FindFocus(), ok);
        // The key goes to the box: the pointer rests on it, away from its buttons.
        wxUIActionSimulator keys;
        keys.MouseMove(about.ClientToScreen(wxPoint(about.GetClientSize().x / 2, about.FromDIP(20))));
        PumpEvents();
        keys.Char(WXK_RETURN);
        PumpUntil([&] { return credits.Count() > 0 || !about.IsModal(); }, 3s);
    });
    EXPECT_EQ(credits.Count(), 0) << "Return opened the credits";
    EXPECT_EQ(answer, wxID_OK);
    CloseProgram();
}

TEST_F(AboutBoxTest, AFileHandedOverWhileTheBoxIsOpenLoadsAtOnce)
{
    const std::string capture = ZELNA_TEST_DATA_DIR "/corpus/files/ppa_http.cap";
    int rowsWhileOpen = -1;
    RunAboutBox([&](CAboutDialog&) {
        // A second start of the program with the file: it finds this one listening and hands it over.
        CSingleInstanceChannel second;
        ASSERT_EQ(second.Start([](const InstanceRequest&) {}), InstanceRole::Second) << second.ErrorText();
        InstanceRequest request;
        request.kind = InstanceRequest::Kind::Open;
        request.path = capture;
        ASSERT_TRUE(second.Send(request));
        PumpUntil([] { return LoadedFileRows() > 0; }, 8s);
        rowsWhileOpen = LoadedFileRows();
    });
    EXPECT_GT(rowsWhileOpen, 0) << "the file's window was empty while the box was open";
    CloseProgram();
}
