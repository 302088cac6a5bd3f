#include "AppCommands.h"

#include <cstdlib>

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include "AboutDialog.h"
#include "AppCommandRules.h"
#include "ApplicationInfo.h"
#include "ChildFrame.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "HelpTopics.h"
#include "HelpViewer.h"
#include "MainFrame.h"
#include "PacketListGrid.h"
#include "ProtocolDefinitionsDlg.h"
#include "ViewEx.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"

namespace {

bool LocaleIsEnglishUs()
{
    return IsEnglishUsLocale(std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG"));
}

void ResortViews(wxWindow* window)
{
    if (auto* view = dynamic_cast<CViewEx*>(window))
        view->ResortView();
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            ResortViews(child);
}

// The views of the active window, or of the main window's statistics when no window is active.
void SortNow(CMainFrame* frame)
{
    wxWindow* active = frame->GetActiveChild();
    ResortViews(active != nullptr ? active : static_cast<wxWindow*>(frame));
}

// Every paused view inside window, floating panes included, runs again.
void ResumeViews(wxWindow* window)
{
    if (auto* view = dynamic_cast<CViewEx*>(window); view != nullptr && view->IsPaused())
        view->ResumeView();
    for (wxWindow* child : window->GetChildren())
        if (!child->IsBeingDeleted() && dynamic_cast<wxDialog*>(child) == nullptr)
            ResumeViews(child);
}

// The packet lists format their rows anew: the summary lines name ports by the definitions.
void RefreshPacketLists(wxWindow* window)
{
    if (auto* grid = dynamic_cast<CPacketListGrid*>(window)) {
        grid->RefreshRows(false);
        grid->ForceRefresh();
    }
    for (wxWindow* child : window->GetChildren())
        RefreshPacketLists(child);
}

void ApplySettingsCommand(UINT command)
{
    CZELNAApp& app = theApp();
    if (!ApplyAppSettingsCommand(&app.m_Settings, command))
        return;
    // The names database shows names by the switches; the packet lists show them at once.
    app.NetworkNames().SetOptions(MakeNetworkNameOptions(app.m_Settings, app.m_NameSettings));
    if (app.MainFrame() != nullptr)
        RefreshPacketLists(app.MainFrame());
}

void EditProtocolDefinitions(CMainFrame* frame)
{
    CProtocolDefinitionsDlg dialog(frame, theApp().PortDefinitions(), frame);
    if (dialog.ShowModal() == wxID_OK)
        RefreshPacketLists(frame);
}

CZELNADoc* DocumentOf(wxWindow* window)
{
    auto* frame = dynamic_cast<wxDocChildFrameAnyBase*>(window);
    return frame != nullptr ? dynamic_cast<CZELNADoc*>(frame->GetDocument()) : nullptr;
}

bool ResetWindowContentsEnabled(wxWindow* active)
{
    if (active == nullptr)
        return IsResetWindowContentsEnabled(ACTIVE_WINDOW_NONE, false, false, false);
    CZELNADoc* document = DocumentOf(active);
    if (dynamic_cast<CChildFrame*>(active) == nullptr || document == nullptr)
        return IsResetWindowContentsEnabled(ACTIVE_WINDOW_OTHER, true, false, false);
    return IsResetWindowContentsEnabled(ACTIVE_WINDOW_CAPTURE, document->GetFirstView() != nullptr,
                                        document->IsCaptureStopped() != FALSE, document->IsFileDocument() != FALSE);
}

// The window a reset is for: a window that asks for its own (the network statistics window after a
// change of the statistics filters, whichever window is active), else the active one.
wxWindow* ResetTarget(CMainFrame* frame, const wxCommandEvent& event)
{
    auto* sender = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (sender != nullptr && sender != frame && DocumentOf(sender) != nullptr)
        return sender;
    return frame->GetActiveChild();
}

// Empties the window: a running capture starts again from nothing; the network statistics window
// empties the engine's network-wide tables, connection indexes and activity log too.
void ResetWindowContents(wxWindow* window)
{
    CZELNADoc* document = window != nullptr ? DocumentOf(window) : nullptr;
    if (document == nullptr || !ResetWindowContentsEnabled(window))
        return;
    CZELNAApp& app = theApp();
    document->LockForReset();
    if (document->IsGlobalSummaryDocument()) {
        app.Engine().ResetNetworkStatistics();
        app.Engine().ClearConnectionIndexes();
        BYTE address[6] = {};
        app.Engine().GetAdapterAddress(address);
        app.Engine().GetActivityLog().ClearActivityLog(address);
    }
    document->ResetCapture();
    document->UnlockAfterReset();
    // The document's views hear of it through its Reset notice.
    document->ResetViews();
}

void ToggleEnglishFormatting(CMainFrame* frame)
{
    CZELNAApp& app = theApp();
    const int answer = wxMessageBox(EnglishFormattingQuestion(app.m_Settings), APPLICATION_TITLE,
                                    wxYES_NO | wxICON_QUESTION, frame);
    if (answer != wxYES)
        return;
    app.m_Settings.EnglishFormatting = app.m_Settings.EnglishFormatting == 1 ? 0 : 1;
    frame->CallAfter([frame] { frame->Close(); });
}

}  // namespace

void BindAppCommands(CMainFrame* frame)
{
    for (const SORT_INTERVAL_COMMAND& row : SORT_INTERVAL_COMMANDS)
        frame->Bind(wxEVT_MENU, [command = row.Command](wxCommandEvent&) { ApplySettingsCommand(command); },
                    ToWxId(row.Command));
    for (UINT command : {ID_SHOW_ADAPTER_VENDOR, ID_SHOW_HOST_NAME, ID_SHOW_ADDRESS_AND_HOST_NAME,
                         ID_MINIMIZE_APPLICATION_WINDOW, ID_UPDATE_DATA_VIEW_AUTOMATICALLY})
        frame->Bind(wxEVT_MENU, [command](wxCommandEvent&) { ApplySettingsCommand(command); }, ToWxId(command));
    frame->Bind(wxEVT_MENU, [frame](wxCommandEvent&) { SortNow(frame); }, ToWxId(ID_SORT_NOW));
    frame->Bind(wxEVT_MENU, [frame](wxCommandEvent&) { ResumeViews(frame); }, ToWxId(ID_RESUME_ALL_VIEWS));
    frame->Bind(wxEVT_MENU, [frame](wxCommandEvent& event) { ResetWindowContents(ResetTarget(frame, event)); },
                ToWxId(ID_RESET_WINDOW_CONTENTS));
    frame->Bind(wxEVT_MENU, [frame](wxCommandEvent&) { ToggleEnglishFormatting(frame); }, ToWxId(ID_ENGLISH_FORMATTING));
    frame->Bind(wxEVT_MENU,
                [frame](wxCommandEvent&) { EditProtocolDefinitions(frame); },
                ToWxId(ID_PROTOCOL_DEFINITIONS));
    frame->Bind(wxEVT_MENU,
                [frame](wxCommandEvent&) {
                    CAboutDialog dialog(frame);
                    dialog.ShowModal();
                },
                ToWxId(ID_APP_ABOUT));
    // The help commands, the web pages and the tutorial open the help viewer; the help command
    // (F1 outside a view that answers it itself) opens the topic of the window with the focus.
    CHelpViewer::Install(frame);
    for (const HELP_COMMAND& row : HelpCommands())
        frame->Bind(wxEVT_MENU, [command = row.Command](wxCommandEvent&) { CHelpViewer::Get().ShowCommand(command); },
                    ToWxId(row.Command));
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { CHelpViewer::Get().ShowFocusHelp(); }, ToWxId(ID_HELP));
    // The help windows go with the main window.
    frame->Bind(wxEVT_DESTROY, [frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame)
            CHelpViewer::Shutdown();
        event.Skip();
    });
}

bool UpdateAppCommand(CMainFrame* frame, wxUpdateUIEvent& event)
{
    const UINT command = FromWxId(event.GetId());
    const COMMAND_STATE state = GetAppSettingsCommandState(theApp().m_Settings, command, LocaleIsEnglishUs());
    if (state.Known) {
        event.Enable(state.Enabled);
        event.Check(state.Checked);
        return true;
    }
    if (const HELP_COMMAND* row = FindHelpCommand(command)) {
        event.Enable(row->Display == HelpDisplay::Tutorial ? CHelpViewer::HasTutorial() : CHelpViewer::HasBook());
        return true;
    }
    if (command == ID_HELP) {
        event.Enable(CHelpViewer::HasBook());
        return true;
    }
    if (command == ID_RESET_WINDOW_CONTENTS) {
        event.Enable(ResetWindowContentsEnabled(frame->GetActiveChild()));
        return true;
    }
    if (command == ID_SORT_NOW || command == ID_RESUME_ALL_VIEWS || command == ID_PROTOCOL_DEFINITIONS ||
        command == ID_APP_ABOUT) {
        event.Enable(true);
        return true;
    }
    return false;
}
