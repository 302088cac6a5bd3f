#include "MainFrame.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>

#include "AppStatusBar.h"
#include "ApplicationInfo.h"
#include "CaptureState.h"
#include "CommandIdMap.h"
#include "SelectAdapterDlg.h"
#include "WindowMessages.h"
#include "ZelnaApp.h"

namespace {

constexpr UINT kCmdExit = 0xE141;
constexpr UINT kCmdStopCapture = 32781;
constexpr UINT kCmdViewDashboard = 32925;
constexpr UINT kCmdHideDashboard = 1009;
constexpr UINT kCmdFullScreen = 33058;
constexpr UINT kCmdSelectAdapter = 32860;
constexpr UINT kCmdResetWindowContents = 32798;

constexpr int kDashboardPaneId = 10005;
constexpr int kPropertiesPaneId = 10001;

const char* const kDashboardPane = "Dashboard";
const char* const kPropertiesPane = "Properties";

}  // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : CMainFrameBase(manager, nullptr, wxID_ANY, APPLICATION_TITLE, wxDefaultPosition, wxSize(1100, 720)),
      m_Messages(this)
{
    m_Aui.SetManagedWindow(this);
    CreateMenuBar();
    CreateToolBars();
    CreateStatusPanes();
    CreateDockingPanes();
    m_Aui.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("Documents").CenterPane().PaneBorder(false));
    m_Aui.Update();
    BindCommands();
    RegisterCoreMessages();
    UpdateCaptureState();
}

CMainFrame::~CMainFrame()
{
    m_Aui.UnInit();
}

void CMainFrame::CreateMenuBar()
{
    auto* menuBar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(ToWxId(kCmdExit), "E&xit");
    menuBar->Append(file, "&File");
    SetMenuBar(menuBar);
}

void CMainFrame::CreateToolBars()
{
}

void CMainFrame::CreateStatusPanes()
{
    m_StatusBar = new CAppStatusBar(this);
    SetStatusBar(m_StatusBar);
    m_StatusBar->SetPaneIcon(CAppStatusBar::PANE_COUNTS, wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_MENU));
    m_StatusBar->SetPaneIcon(CAppStatusBar::PANE_WIRE_SPEED,
                             wxArtProvider::GetBitmap("network-wired", wxART_MENU));
}

void CMainFrame::CreateDockingPanes()
{
    m_PropertiesHost = new wxPanel(this, kPropertiesPaneId);
    m_Aui.AddPane(m_PropertiesHost, wxAuiPaneInfo()
                                        .Name(kPropertiesPane)
                                        .Caption(kPropertiesPane)
                                        .Left()
                                        .BestSize(FromDIP(wxSize(260, 300)))
                                        .CloseButton(false)
                                        .Floatable(true)
                                        .Dockable(true)
                                        .TopDockable(false)
                                        .BottomDockable(false));
    m_DashboardHost = new wxPanel(this, kDashboardPaneId);
    m_Aui.AddPane(m_DashboardHost, wxAuiPaneInfo()
                                       .Name(kDashboardPane)
                                       .Caption(kDashboardPane)
                                       .Bottom()
                                       .BestSize(FromDIP(wxSize(300, 200)))
                                       .CloseButton(false)
                                       .Floatable(true)
                                       .LeftDockable(false)
                                       .RightDockable(false));
}

void CMainFrame::BindCommands()
{
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_FIND, &CMainFrame::OnFindDialogEvent, this);
    Bind(wxEVT_FIND_NEXT, &CMainFrame::OnFindDialogEvent, this);
    Bind(wxEVT_FIND_CLOSE, &CMainFrame::OnFindDialogEvent, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ToWxId(kCmdExit));
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             wxAuiPaneInfo& pane = m_Aui.GetPane(kDashboardPane);
             pane.Show(!pane.IsShown());
             m_Aui.Update();
         },
         ToWxId(kCmdViewDashboard));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { HideDashboard(); }, ToWxId(kCmdHideDashboard));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowFullScreen(!IsFullScreen(), wxFULLSCREEN_NOMENUBAR); },
         ToWxId(kCmdFullScreen));
    Bind(wxEVT_MENU, &CMainFrame::OnSelectAdapter, this, ToWxId(kCmdSelectAdapter));
    Bind(wxEVT_UPDATE_UI,
         [](wxUpdateUIEvent& event) { event.Enable(theApp().Engine().GetCaptureState() == CAPTURE_STATE_IDLE); },
         ToWxId(kCmdSelectAdapter));
}

void CMainFrame::RegisterCoreMessages()
{
    m_Messages.On(QRX_WM_CAPTURE_STATE_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        UpdateCaptureState();
        return 0;
    });
    m_Messages.On(QRX_WM_OLD_FILTERS_WARNING, [this](WPARAM, LPARAM) -> LRESULT {
        wxMessageBox("Due to the enhancements to the filtering mechanism, filters created in previous versions "
                     "of the product cannot be imported.",
                     APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, this);
        return 0;
    });
    m_Messages.On(QRX_WM_PROGRESS_BEGIN, [this](WPARAM, LPARAM total) -> LRESULT {
        BeginProgress(static_cast<unsigned>(total));
        return 0;
    });
    m_Messages.On(QRX_WM_PROGRESS_SET,
                  [this](WPARAM, LPARAM done) -> LRESULT { return SetProgress(static_cast<unsigned>(done)); });
    m_Messages.On(QRX_WM_PROGRESS_STEP, [this](WPARAM, LPARAM) -> LRESULT { return StepProgress(); });
    m_Messages.On(QRX_WM_PROGRESS_END, [this](WPARAM, LPARAM) -> LRESULT {
        EndProgress();
        return 0;
    });
}

void CMainFrame::UpdateCaptureState()
{
    const bool idle = theApp().Engine().GetCaptureState() == CAPTURE_STATE_IDLE;
    m_StatusBar->SetPaneIcon(CAppStatusBar::PANE_CAPTURE,
                             wxArtProvider::GetBitmap(idle ? "media-playback-stop" : "media-record", wxART_MENU));
    SetStatusPaneText(CAppStatusBar::PANE_CAPTURE, idle ? "Capture is OFF" : "Capture is ON");
}

void CMainFrame::SetStatusPaneText(int pane, const wxString& text)
{
    m_StatusBar->FitPaneToText(pane, text);
    m_StatusBar->SetStatusText(text, pane);
    m_StatusBar->Update();
}

void CMainFrame::SetApplicationLook(int look)
{
    (void)look;
}

void CMainFrame::HideDashboard()
{
    m_Aui.GetPane(kDashboardPane).Hide();
    m_Aui.Update();
}

bool CMainFrame::IsDashboardShown()
{
    return m_Aui.GetPane(kDashboardPane).IsShown();
}

void CMainFrame::ShowFindDialog(IWindowHandle* target)
{
    m_FindTarget = target;
    if (m_FindDialog != nullptr)
        return;
    m_FindDialog = new wxFindReplaceDialog(this, &m_FindData, "Find", wxFR_NOWHOLEWORD);
    m_FindDialog->Show();
}

void CMainFrame::CloseFindDialog()
{
    if (m_FindDialog != nullptr)
        m_FindDialog->Close();
}

void CMainFrame::OnFindDialogEvent(wxFindDialogEvent& event)
{
    if (event.GetEventType() == wxEVT_FIND_CLOSE) {
        m_FindDialog->Destroy();
        m_FindDialog = nullptr;
        return;
    }
    m_FindRequest.FindWhat = event.GetFindString().utf8_string();
    m_FindRequest.Flags = ((event.GetFlags() & wxFR_DOWN) ? FR_DOWN : 0) |
                          ((event.GetFlags() & wxFR_MATCHCASE) ? FR_MATCHCASE : 0);
    PostToWindow(m_FindTarget, QRX_WM_FIND_NEXT, 0, reinterpret_cast<LPARAM>(&m_FindRequest));
}

void CMainFrame::BeginProgress(unsigned total)
{
    m_dTotalUnits = total;
    m_dPercent = 0;
    m_dShownPercent = 0;
    m_dPercentPerUnit = total != 0 ? 100.0 / total : 0;
    m_StatusBar->ShowProgress(0);
}

bool CMainFrame::SetProgress(unsigned done)
{
    (void)done;
    return false;
}

bool CMainFrame::StepProgress()
{
    return false;
}

void CMainFrame::EndProgress()
{
    m_StatusBar->ShowProgress(-1);
}

void CMainFrame::StopRunningCapture()
{
    if (theApp().Engine().GetCaptureState() == CAPTURE_STATE_IDLE)
        return;
    wxCommandEvent stop(wxEVT_MENU, ToWxId(kCmdStopCapture));
    ProcessWindowEvent(stop);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    CZELNAApp& app = theApp();
    StopRunningCapture();
    app.m_bMainFrameClosing = TRUE;
    g_bApplicationClosing = TRUE;
    app.StopNetworkStatistics();
    app.m_bContinueClosing = TRUE;
    if (!app.m_bContinueClosing && event.CanVeto()) {
        event.Veto();
        return;
    }
    CloseFindDialog();
    event.Skip();
}

void CMainFrame::OnSelectAdapter(wxCommandEvent&)
{
    CSelectAdapterDlg dialog(this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    CZELNAApp& app = theApp();
    if (app.Engine().IsAdapterOpen())
        app.StopNetworkStatistics();
    // What the active window shows came from the adapter just closed.
    if (wxWindow* active = GetActiveChild()) {
        wxCommandEvent reset(wxEVT_MENU, ToWxId(kCmdResetWindowContents));
        reset.SetEventObject(active);
        active->GetEventHandler()->ProcessEvent(reset);
    }
    std::string error;
    if (!app.OpenSelectedAdapter(&error))
        wxMessageBox(wxString::FromUTF8(error), APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, this);
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

void CMainFrame::OnSuspend()
{
    StopRunningCapture();
    if (theApp().Engine().IsAdapterOpen())
        theApp().StopNetworkStatistics();
}

void CMainFrame::OnResume()
{
    if (theApp().OpenRememberedAdapter())
        theApp().StartNetworkStatistics();
}
