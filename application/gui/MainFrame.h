#pragma once
// The program's single top-level window: menu bar, the main and packet toolbars, the four-pane
// status bar, the "Dashboard" and "Properties" docking panes around the capture windows. It shows
// the capture state and the progress of long operations, keeps the Find dialog of the list views,
// and shuts a running capture down in order when it closes or the machine suspends.
#include <chrono>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "CoreMessageTarget.h"
#include "MainWindowPlacement.h"
#include "MenuDefinition.h"
#include "ProgressMeter.h"
#include "ViewServices.h"

class CNetworkStatisticsBar;
class CAppStatusBar;

using CMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

class CMainFrame : public CMainFrameBase {
public:
    explicit CMainFrame(wxDocManager* manager);
    ~CMainFrame() override;

    bool Show(bool show = true) override;

    // The window handle through which the core and the services post to the frame.
    CCoreMessageTarget& MessageTarget() { return m_Messages; }

    void UpdateCaptureState();
    void SetApplicationLook(int look);
    int GetApplicationLook() const { return m_ApplicationLook; }
    void HideDashboard();
    // The whole screen without the menu, with a button (and Esc) to leave it; or back.
    void SetFullScreen(bool on);
    bool IsDashboardShown();
    void ShowFindDialog(IWindowHandle* target);
    void CloseFindDialog();

    // The progress bar of pane 0. Set and Step answer true when the shown whole percentage changed.
    void BeginProgress(unsigned total);
    bool SetProgress(unsigned done);
    bool StepProgress();
    void EndProgress();

    void SetStatusPaneText(int pane, const wxString& text);
    CAppStatusBar* StatusBar() const { return m_StatusBar; }
    wxWindow* DashboardHost() const { return m_DashboardHost; }
    wxWindow* PropertiesHost() const { return m_PropertiesHost; }
    // The "Properties" pane's tabs (the same window as PropertiesHost).
    CNetworkStatisticsBar* Properties() const { return m_Properties; }
    // The "Properties" pane follows the active window: a capture window's document on its "Capture"
    // tab, the global window on its "Network" tab.
    void FollowActiveWindowInProperties();

    // Keeps the window above the others while a capture asks for it.
    void SetStayOnTop(bool onTop);

    // Runs the action once the window is up and active, so that a dialog it opens comes up above the
    // window and has the keyboard; without a window manager to say so, after a short wait.
    void WhenActive(std::function<void()> action);
    // Whether actions wait for the window to become active.
    bool HasWaitingActions() const { return !m_ActiveActions.empty(); }
    // A load told its progress: while no engine ticks, the documents that load take their clock
    // from it, once a second.
    void OnLoadProgress();
    // Pane 2: how many frames the active capture window holds, "(no information)" without one;
    // unless the view with the keyboard focus in the active window wrote its own count there.
    void ShowFrameCount();
    // The active tab's close button, shown only where closing can happen.
    void ShowCloseButtonWhereItCloses();
    // Pane 2 as a view writes it (its count, or "(no information)"): it stays while that view has
    // the focus in the active window.
    void ShowViewCount(const wxString& text);

    // The Window menu's list of the open windows follows their titles and the active one.
    void RefreshWindowList();

    // The machine is about to sleep / has woken up.
    void OnSuspend();
    void OnResume();

    // Once the window is shown at its size: the docked Properties pane gets its best width where
    // the window has room for it.
    void FitPropertiesPane();

private:
    void CreateMenuBar();
    void CreateToolBars();
    wxAuiToolBar* CreateToolBar(const ToolbarDefinition& definition);
    void OnToolDropDown(wxAuiToolBarEvent& event);
    void ShowToolPrompt(const wxString& prompt);
    // Opens the menu of a drop-down button; false when id is no drop-down of bar.
    bool ShowDropDown(wxAuiToolBar* bar, int id);
    // The Window menu's commands; false for any other id.
    bool UpdateWindowCommand(wxUpdateUIEvent& event);
    void CreateStatusPanes();
    void CreateDockingPanes();
    class CStoredGeometry;
    void PlaceOnDisplay();
    void NoteNormalPlace();
    // Writes where the window is into the settings, for the next start.
    void KeepPlacement();
    // The documents' look for changes (a capture's state changed).
    void CheckDocuments();
    // The documents' clock: the engine's tick while an adapter is open, else a load's progress.
    void ClockTick(bool loadingOnly);
    void RunActiveActions();
    void BindCommands();
    void RegisterCoreMessages();
    void StopRunningCapture();
    // Closes every capture window as its own close would, asking about unsaved frames; false when
    // the user keeps one open (unless forced).
    bool CloseCaptureWindows(bool force);

    void OnClose(wxCloseEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnFindDialogEvent(wxFindDialogEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    // Runs the adapter selection and, when it is accepted, changes to the chosen adapter.
    void OnSelectAdapter(wxCommandEvent& event);

    wxAuiManager m_Aui;
    CCoreMessageTarget m_Messages;
    CAppStatusBar* m_StatusBar = nullptr;
    wxWindow* m_DashboardHost = nullptr;
    wxWindow* m_PropertiesHost = nullptr;
    CNetworkStatisticsBar* m_Properties = nullptr;
    wxFindReplaceDialog* m_FindDialog = nullptr;
    // The text and the switches of the find dialog, kept between its openings; it first searches
    // downwards from the current row.
    wxFindReplaceData m_FindData{wxFR_DOWN};
    FIND_REQUEST m_FindRequest;
    IWindowHandle* m_FindTarget = nullptr;
    std::map<int, std::span<const MenuEntry>> m_DropDowns;
    int m_ApplicationLook = 3;
    CProgressMeter m_Progress;
    std::chrono::steady_clock::time_point m_LastEngineRefresh{};
    std::chrono::steady_clock::time_point m_LastCheck{};
    std::vector<std::function<void()>> m_ActiveActions;
    wxTimer m_ActiveWait;
    wxTimer m_QuietEngineLook;
    bool m_PropertiesFitted = false;
    // The Window menu's list of the open windows: its items (and the separator above them), their
    // first id and how many it lists at most.
    static constexpr int kWindowListSize = 9;
    std::vector<wxMenuItem*> m_WindowListItems;
    std::vector<wxString> m_ListedWindows;
    int m_ListedActive = wxNOT_FOUND;
    int m_FirstWindowListId = wxID_NONE;
    // The prompt of the toolbar button under the pointer, empty for none.
    wxString m_ToolPrompt;
    // The view that last wrote pane 2 (gone with the view).
    wxWeakRef<wxWindow> m_CountView;
    // The window's place while neither maximised nor minimised.
    WINDOW_PLACE m_NormalPlace;
};
