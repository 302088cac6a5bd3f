#pragma once
// The whole program started in the test process: its start-up sequence runs against private user
// folders, and the test ends it as the user would, by closing the main window.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "CaptureFilterProfiles.h"
#include "FilterSheetAnswers.h"
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "PacketSplitterView.h"
#include "SelectAdapterDlg.h"
#include "SettingsStore.h"
#include "StatisticsTabView.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/TemporaryConfigHome.h"
#include "support/VethPair.h"

namespace test_support {

namespace fs = std::filesystem;

// Private config, data and runtime folders, and a current filters file so that the start shows no
// warning about old filters.
class RunningProgramTest : public test_support::TemporaryConfigHome {
protected:
    void SetUp() override
    {
        TemporaryConfigHome::SetUp();
        setenv("XDG_DATA_HOME", (Root() + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (Root() + "/run").c_str(), 1);
        fs::create_directories(Root() + "/run");
        fs::permissions(Root() + "/run", fs::perms::owner_all);
        CCaptureFilterProfiles filters;
        ASSERT_TRUE(filters.Save());
    }

    // The adapter selection dialog that a start without an adapter opens is noted and cancelled.
    void CancelAdapterDialogs()
    {
        m_Watch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<CSelectAdapterDlg*>(window);
                if (dialog != nullptr && dialog->IsModal()) {
                    m_AdapterDialogShown = true;
                    dialog->EndModal(wxID_CANCEL);
                }
            }
        });
        m_Watch.Start(20);
    }

    // Captures taken in a test are not saved: the windows close without asking.
    void CloseProgram()
    {
        // The adapter selection that the start put off until the window is active comes first, and
        // its dialog is answered, before the window goes: a dialog still open as the main window is
        // destroyed loses its toolkit widgets before its own destructor runs.
        EXPECT_TRUE(!m_Watch.IsRunning() || PumpUntil([] {
            if (theApp().MainFrame() != nullptr && theApp().MainFrame()->HasWaitingActions())
                return false;
            for (wxWindow* window : wxTopLevelWindows)
                if (dynamic_cast<CSelectAdapterDlg*>(window) != nullptr)
                    return false;
            return true;
        }));
        m_Watch.Stop();
        for (CZELNADoc* document : theApp().CaptureDocuments())
            document->Modify(false);
        CMainFrame* frame = theApp().MainFrame();
        ASSERT_NE(frame, nullptr);
        frame->Close();
        ASSERT_TRUE(PumpUntil([] { return theApp().MainFrame() == nullptr; }));
        theApp().ExitInstance();
    }

    std::string ConfigFile(const char* name) const { return ConfigFolder() + "/" + name; }

    // The program's adapter becomes interfaceName, the pair's second end, and this thread, which
    // starts the program, moves into that end's namespace, where the program opens it.
    bool UseVethAdapter(const VethPair& pair, const std::string& interfaceName)
    {
        CSettingsStore store(ConfigFile("zelna.settings"));
        store.Load();
        store.SetString("Network Adapter", "ServiceName", interfaceName);
        store.SetString("Network Adapter", "Description", interfaceName + " (virtual Ethernet)");
        return store.Save() && VethPair::Enter(pair.B());
    }
    // Starts the program on interfaceName, the pair's second end; false without root (no pair) or
    // when its engine does not run there.
    bool StartOnVeth(const VethPair& pair, const std::string& interfaceName)
    {
        if (!pair.Ready())
            return false;
        EXPECT_TRUE(UseVethAdapter(pair, interfaceName));
        CancelAdapterDialogs();
        EXPECT_TRUE(theApp().InitInstance());
        return theApp().Engine().IsEngineRunning();
    }
    // The packet tab of the document's window.
    static CPacketSplitterView* PacketWindow(CZELNADoc* document)
    {
        auto* tabs = document != nullptr ? dynamic_cast<CStatisticsTabView*>(document->GetFirstView()) : nullptr;
        if (tabs == nullptr || tabs->Notebook()->GetPageCount() == 0)
            return nullptr;
        return dynamic_cast<CPacketSplitterView*>(tabs->Notebook()->GetPage(0));
    }
    std::string DataFile(const char* name) const { return Root() + "/data/zelna/" + name; }

    wxTimer m_Watch;
    bool m_AdapterDialogShown = false;
    // The capture settings sheet of Start and New Capture is confirmed as it opens unless a test
    // answers it otherwise.
    FilterSheetAnswers m_Sheets;
};


}  // namespace test_support
