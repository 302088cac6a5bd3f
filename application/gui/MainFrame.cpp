#include "MainFrame.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>

#include "AddressTools.h"
#include "AppCommands.h"
#include "AppStatusBar.h"
#include "ApplicationLook.h"
#include "ApplicationInfo.h"
#include "CaptureCommandRules.h"
#include "CaptureSettingsSheetModel.h"
#include "CaptureState.h"
#include "ChildFrame.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DockPaintFilter.h"
#include "FileProgressHost.h"
#include "FileTime.h"
#include "FrameLook.h"
#include "GaugeView.h"
#include "GlobalSummaryFrame.h"
#include "LocaleFormatter.h"
#include "LookColours.h"
#include "MainWindowPlacement.h"
#include "MenuDefinition.h"
#include "NetworkStatisticsBar.h"
#include "PacketViewerDialog.h"
#include "ProgramPictures.h"
#include "StatusTexts.h"
#include "SelectAdapterDlg.h"
#include "SettingsStore.h"
#include "TopLevelToolkit.h"
#include "ViewEx.h"
#include "WindowMessages.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"

namespace {

constexpr int kDashboardPaneId = 10005;

// The capture settings sheet's tab commands and the page each opens on.
constexpr std::pair<UINT, int> kSettingsTabCommands[] = {
    {ID_SETTINGS_ADDRESSES_TAB, CCaptureSettingsSheetModel::PAGE_ADDRESSES},
    {ID_SETTINGS_PROTOCOL_TAB, CCaptureSettingsSheetModel::PAGE_PROTOCOLS},
    {ID_SETTINGS_PACKETS_TAB, CCaptureSettingsSheetModel::PAGE_PACKETS},
    {ID_SETTINGS_PATTERNS_TAB, CCaptureSettingsSheetModel::PAGE_PATTERNS},
    {ID_SETTINGS_DIAGNOSIS_TAB, CCaptureSettingsSheetModel::PAGE_DIAGNOSIS},
};
constexpr int kPropertiesPaneId = 10001;

const char* const kDashboardPane = "Dashboard";
const char* const kPropertiesPane = "Properties";
const char* const kMainToolbarPane = "MainToolbar";
const char* const kPacketToolbarPane = "PacketToolbar";
const char* const kFullScreenToolbarPane = "FullScreenToolbar";

wxBitmap CommandPicture(UINT command, const wxArtClient& client)
{
    if (const wxBitmap own = OwnCommandPicture(command); own.IsOk())
        return own;
    const char* name = CommandIconName(command);
    if (name == nullptr)
        return wxNullBitmap;
    const wxBitmap picture = wxArtProvider::GetBitmap(name, client);
    // Some pictures of the desktop's theme (view-grid, view-dual, view-list, window-maximize ...)
    // come only in their one-colour form.
    return picture.IsOk() ? picture : wxArtProvider::GetBitmap(wxString(name) + "-symbolic", client);
}

wxMenu* BuildMenu(std::span<const MenuEntry> entries)
{
    auto* menu = new wxMenu;
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntryKind::Separator:
            menu->AppendSeparator();
            break;
        case MenuEntryKind::Submenu:
            menu->AppendSubMenu(BuildMenu(entry.submenu), wxString::FromUTF8(entry.text));
            break;
        case MenuEntryKind::Command: {
            const wxItemKind kind = entry.style == MenuItemStyle::Check   ? wxITEM_CHECK
                                    : entry.style == MenuItemStyle::Radio ? wxITEM_RADIO
                                                                          : wxITEM_NORMAL;
            auto* item = new wxMenuItem(menu, ToWxId(entry.command), wxString::FromUTF8(entry.text),
                                        wxString::FromUTF8(entry.prompt), kind);
            if (kind == wxITEM_NORMAL)
                item->SetBitmap(CommandPicture(entry.command, wxART_MENU));
            menu->Append(item);
            break;
        }
        }
    }
    return menu;
}

void AddCommands(std::span<const MenuEntry> entries, std::set<UINT>* commands)
{
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntryKind::Submenu)
            AddCommands(entry.submenu, commands);
        else if (entry.kind == MenuEntryKind::Command)
            commands->insert(entry.command);
    }
}

// Every command that the menu bar and the two toolbars offer.
const std::set<UINT>& OfferedCommands()
{
    static const std::set<UINT> commands = [] {
        std::set<UINT> all;
        AddCommands(MainMenuBar(), &all);
        for (const ToolbarDefinition* bar : {&MainToolbar(), &PacketToolbar()})
            for (const ToolbarButton& button : bar->buttons) {
                if (button.kind == ToolKind::Separator)
                    continue;
                all.insert(button.command);
                AddCommands(button.dropDown, &all);
            }
        return all;
    }();
    return commands;
}

// The look values that name a visual style, by their command; other stored values keep their number.
constexpr UINT kFirstLookCommand = ID_LOOK_WINDOWS_XP;
constexpr UINT kLastLookCommand = ID_LOOK_CARBON;

// The documents' clock ticks once a second.
constexpr int kRefreshMilliseconds = 1000;
constexpr int kLoadingLookMilliseconds = 250;
// How long the actions that wait for the window to be active wait at most.
constexpr int kActiveWaitMilliseconds = 1500;

}  // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : CMainFrameBase(manager, nullptr, wxID_ANY, APPLICATION_TITLE, wxDefaultPosition, wxSize(1100, 720)),
      m_Messages(this)
{
    PlaceOnDisplay();
    m_Aui.SetManagedWindow(this);
    CreateMenuBar();
    CreateToolBars();
    CreateStatusPanes();
    CreateDockingPanes();
    m_Aui.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("Documents").CenterPane().PaneBorder(false));
    m_Aui.Update();
    CDockPaintFilter::Install(m_Aui);
    BindCommands();
    RegisterCoreMessages();
    UpdateCaptureState();
    // The engine's one-second tick reaches the windows once, here, and goes on to them as their
    // documents' notices. It runs only while an adapter is open; a file that loads without one
    // takes its ticks from the load's progress.
    theApp().Engine().RegisterTimer(&m_Messages, QRX_WM_REFRESH, 0, 1);
    // Without an open adapter the engine does not tick: the frame then takes the one-second look
    // itself, so that a file's rows, count and first frame show while it loads and once it has.
    // Each engine tick puts the look off, so that while the engine ticks it never fires: a program
    // at rest wakes once a second, not twice.
    m_QuietEngineLook.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_LastEngineRefresh > std::chrono::milliseconds(kRefreshMilliseconds * 3 / 2) &&
            now - m_LastCheck >= std::chrono::milliseconds(kRefreshMilliseconds / 2))
            ClockTick(false);
        m_QuietEngineLook.StartOnce(kRefreshMilliseconds);
    });
    m_QuietEngineLook.StartOnce(kRefreshMilliseconds);
    m_ActiveWait.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunActiveActions(); });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive() && !m_ActiveActions.empty())
            CallAfter(&CMainFrame::RunActiveActions);
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        NoteNormalPlace();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        NoteNormalPlace();
        if (!m_PropertiesFitted && IsShownOnScreen()) {
            m_PropertiesFitted = true;
            CallAfter(&CMainFrame::FitPropertiesPane);
        }
    });
    GetNotebook()->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
        event.Skip();
        CallAfter(&CMainFrame::ShowFrameCount);
        CallAfter(&CMainFrame::FollowActiveWindowInProperties);
        CallAfter(&CMainFrame::RefreshWindowList);
        CallAfter(&CMainFrame::ShowCloseButtonWhereItCloses);
    });
}

CMainFrame::~CMainFrame()
{
    wxIdManager::UnreserveId(m_FirstWindowListId, kWindowListSize);
    m_ActiveWait.Stop();
    m_QuietEngineLook.Stop();
    theApp().Engine().UnregisterTimer(&m_Messages);
    CDockPaintFilter::Remove(this);
    m_Aui.UnInit();
    // The look goes with the window that chose it.
    InstallLook(nullptr);
}

// The window's geometry in the settings store, as the toolkit saves and restores it: the place and
// the maximised state through MAIN_WINDOW_STATE (the place made to fit the work area on the way
// back), and whatever else the toolkit keeps (the size of the window manager's frame, which it needs
// to give the window its outer size again before the frame shows) as values of their own.
class CMainFrame::CStoredGeometry : public wxTopLevelWindow::GeometrySerializer {
public:
    CStoredGeometry(CSettingsStore& store, const MAIN_WINDOW_STATE& state, const WINDOW_PLACE& workArea = {})
        : m_Store(store), m_State(state), m_Place(state.Place), m_WorkArea(workArea)
    {
    }

    bool Load()
    {
        if (!LoadMainWindowState(m_Store, &m_State))
            return false;
        m_Place = StartingMainWindowPlace(&m_State, m_WorkArea);
        return true;
    }
    const MAIN_WINDOW_STATE& State() const { return m_State; }

    bool SaveField(const wxString& name, int value) const override
    {
        if (PlaceField(name) != nullptr || name == kMaximized)
            return true;
        if (name == kIconized)
            return true;
        return m_Store.SetDword(MAIN_WINDOW_KEY, name.utf8_string(), static_cast<DWORD>(value));
    }

    bool RestoreField(const wxString& name, int* value) override
    {
        if (const int WINDOW_PLACE::*field = PlaceField(name)) {
            *value = m_Place.*field;
            return true;
        }
        if (name == kMaximized) {
            *value = m_State.Maximized ? 1 : 0;
            return true;
        }
        // The window never starts minimised.
        if (name == kIconized)
            return false;
        DWORD stored = 0;
        if (!m_Store.QueryDword(MAIN_WINDOW_KEY, name.utf8_string(), &stored))
            return false;
        *value = static_cast<int32_t>(stored);
        return true;
    }

private:
    static constexpr const char* kMaximized = "Maximized";
    static constexpr const char* kIconized = "Iconized";

    static int WINDOW_PLACE::*PlaceField(const wxString& name)
    {
        if (name == "x")
            return &WINDOW_PLACE::X;
        if (name == "y")
            return &WINDOW_PLACE::Y;
        if (name == "w")
            return &WINDOW_PLACE::Width;
        if (name == "h")
            return &WINDOW_PLACE::Height;
        return nullptr;
    }

    CSettingsStore& m_Store;
    MAIN_WINDOW_STATE m_State;
    WINDOW_PLACE m_Place;
    WINDOW_PLACE m_WorkArea;
};

// Where the window was when the program last closed, on the display that holds the middle of that
// place (moved onto the screen where it no longer fits); the first time, most of the work area of
// the display the window starts on, centred: the whole window on the screen.
void CMainFrame::PlaceOnDisplay()
{
    MAIN_WINDOW_STATE kept;
    const bool hasKept = LoadMainWindowState(theApp().SettingsStore(), &kept);
    int index = wxNOT_FOUND;
    if (hasKept)
        index = wxDisplay::GetFromPoint(
            wxPoint(kept.Place.X + kept.Place.Width / 2, kept.Place.Y + kept.Place.Height / 2));
    if (index == wxNOT_FOUND)
        index = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(index != wxNOT_FOUND ? static_cast<unsigned>(index) : 0U).GetClientArea();
    CStoredGeometry geometry(theApp().SettingsStore(), kept, {area.x, area.y, area.width, area.height});
    if (geometry.Load() && RestoreToGeometry(geometry)) {
        m_NormalPlace = StartingMainWindowPlace(&geometry.State(), {area.x, area.y, area.width, area.height});
        return;
    }
    const WINDOW_PLACE place = MainWindowPlace({area.x, area.y, area.width, area.height});
    if (place.Width > 0) {
        SetSize(place.X, place.Y, place.Width, place.Height);
        m_NormalPlace = place;
    }
}

// The place to open at next time: the window's own place while it is neither maximised nor
// minimised nor on the whole screen, which a maximised window keeps for its return.
void CMainFrame::NoteNormalPlace()
{
    if (IsMaximized() || IsIconized() || IsFullScreen() || !IsShown())
        return;
    const wxRect rect = GetRect();
    if (rect.width > 0 && rect.height > 0)
        m_NormalPlace = {rect.x, rect.y, rect.width, rect.height};
}

void CMainFrame::KeepPlacement()
{
    NoteNormalPlace();
    if (m_NormalPlace.Width <= 0)
        return;
    const MAIN_WINDOW_STATE state{m_NormalPlace, IsMaximized()};
    SaveMainWindowState(theApp().SettingsStore(), state);
    SaveGeometry(CStoredGeometry(theApp().SettingsStore(), state));
}

// The window is made real at its own size before it first shows. Otherwise the toolkit makes it
// real at a size of two pixels by one and holds its showing back until the window manager has told
// the size of its frame; the showing then lays the menu bar out in that size first, which GTK
// reports as a critical error.
bool CMainFrame::Show(bool show)
{
    if (show && !IsShown())
        RealizeTopLevel(this);
    return CMainFrameBase::Show(show);
}

void CMainFrame::CheckDocuments()
{
    m_LastCheck = std::chrono::steady_clock::now();
    theApp().CheckDocumentsForChanges();
    ShowFrameCount();
    RefreshWindowList();
    ShowCloseButtonWhereItCloses();
}

void CMainFrame::ClockTick(bool loadingOnly)
{
    m_LastCheck = std::chrono::steady_clock::now();
    theApp().ClockTick(loadingOnly);
    ShowFrameCount();
    RefreshWindowList();
    ShowCloseButtonWhereItCloses();
}

void CMainFrame::OnLoadProgress()
{
    // A loading file shows its rows and count four times a second, whether the engine ticks or not.
    if (std::chrono::steady_clock::now() - m_LastCheck >= std::chrono::milliseconds(kLoadingLookMilliseconds))
        ClockTick(true);
}

void CMainFrame::ShowFrameCount()
{
    if (g_bApplicationClosing)
        return;
    const auto* child = dynamic_cast<CChildFrameBase*>(GetActiveChild());
    if (CViewEx* focus = CViewEx::GetFocusView();
        focus != nullptr && focus == m_CountView && child != nullptr && child->IsDescendant(focus))
        return;
    auto* document = child != nullptr ? dynamic_cast<CZELNADoc*>(child->GetDocument()) : nullptr;
    const wxString text =
        document == nullptr || document->IsGlobalSummaryDocument()
            ? wxString(NO_INFORMATION_TEXT)
            : wxString::FromUTF8(FormatStatusCountUnsigned(FRAME_COUNT_FORMAT, document->GetPacketIndex().GetCount(),
                                                           theApp().Formatter()));
    if (m_StatusBar->GetStatusText(STATUS_PANE_COUNTS) != text)
        SetStatusPaneText(STATUS_PANE_COUNTS, text);
}

void CMainFrame::ShowViewCount(const wxString& text)
{
    m_CountView = CViewEx::GetFocusView();
    if (m_StatusBar->GetStatusText(STATUS_PANE_COUNTS) != text)
        SetStatusPaneText(STATUS_PANE_COUNTS, text);
}

void CMainFrame::FollowActiveWindowInProperties()
{
    if (g_bApplicationClosing || m_Properties == nullptr)
        return;
    const auto* child = dynamic_cast<CChildFrameBase*>(GetActiveChild());
    auto* document = child != nullptr ? dynamic_cast<CZELNADoc*>(child->GetDocument()) : nullptr;
    if (document == nullptr)
        return;
    if (document->IsGlobalSummaryDocument())
        m_Properties->SetActiveTab(PROPERTIES_TAB_NETWORK);
    else
        m_Properties->ShowCaptureStatistics(document);
}

void CMainFrame::WhenActive(std::function<void()> action)
{
    m_ActiveActions.push_back(std::move(action));
    if (IsShownOnScreen() && IsActive())
        CallAfter(&CMainFrame::RunActiveActions);
    else if (!m_ActiveWait.IsRunning())
        m_ActiveWait.StartOnce(kActiveWaitMilliseconds);
}

void CMainFrame::RunActiveActions()
{
    m_ActiveWait.Stop();
    std::vector<std::function<void()>> actions;
    actions.swap(m_ActiveActions);
    for (const auto& action : actions)
        action();
}

void CMainFrame::CreateMenuBar()
{
    auto* menuBar = new wxMenuBar;
    for (const MenuEntry& menu : MainMenuBar())
        menuBar->Append(BuildMenu(menu.submenu), wxString::FromUTF8(menu.text));
    SetMenuBar(menuBar);
}

wxAuiToolBar* CMainFrame::CreateToolBar(const ToolbarDefinition& definition)
{
    long style = wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER;
    if (definition.textLabels)
        style |= wxAUI_TB_TEXT;
    auto* bar = new wxAuiToolBar(this, ToWxId(definition.windowId), wxDefaultPosition, wxDefaultSize, style);
    for (const ToolbarButton& button : definition.buttons) {
        if (button.kind == ToolKind::Separator) {
            bar->AddSeparator();
            continue;
        }
        wxBitmap picture = CommandPicture(button.command, wxART_TOOLBAR);
        if (!picture.IsOk())
            picture = wxArtProvider::GetBitmap(wxART_EXECUTABLE_FILE, wxART_TOOLBAR);
        const int id = ToWxId(button.command);
        bar->AddTool(id, wxString::FromUTF8(button.label), picture, wxBitmapBundle(), wxITEM_NORMAL,
                     wxString::FromUTF8(ButtonToolTip(button)), wxString::FromUTF8(ButtonPrompt(button)), nullptr);
        if (button.kind == ToolKind::DropDown) {
            bar->SetToolDropDown(id, true);
            m_DropDowns[id] = button.dropDown;
        }
    }
    bar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CMainFrame::OnToolDropDown, this);
    // The status bar tells what the button under the pointer does, as it does for a menu item.
    bar->Bind(wxEVT_MOTION, [this, bar](wxMouseEvent& event) {
        event.Skip();
        const wxAuiToolBarItem* item = bar->FindToolByPosition(event.GetX(), event.GetY());
        ShowToolPrompt(item != nullptr ? item->GetLongHelp() : wxString());
    });
    bar->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        ShowToolPrompt(wxString());
    });
    bar->Realize();
    return bar;
}

void CMainFrame::CreateToolBars()
{
    m_Aui.AddPane(CreateToolBar(MainToolbar()),
                  wxAuiPaneInfo().Name(kMainToolbarPane).ToolbarPane().Top().Row(0).Gripper());
    m_Aui.AddPane(CreateToolBar(PacketToolbar()),
                  wxAuiPaneInfo().Name(kPacketToolbarPane).ToolbarPane().Top().Row(1).Gripper());
    // The way back from the whole screen, where the menu is hidden: shown only there.
    auto* fullScreen = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_TEXT | wxAUI_TB_HORZ_LAYOUT);
    fullScreen->AddTool(ToWxId(ID_TOGGLE_FULL_SCREEN), "Close Full Screen",
                        CommandPicture(ID_TOGGLE_FULL_SCREEN, wxART_TOOLBAR), "Close Full Screen");
    fullScreen->Realize();
    m_Aui.AddPane(fullScreen, wxAuiPaneInfo().Name(kFullScreenToolbarPane).ToolbarPane().Top().Row(2).Hide());
}

// The whole screen for the windows, without the menu; the "Close Full Screen" button and Esc lead back.
void CMainFrame::SetFullScreen(bool on)
{
    ShowFullScreen(on, wxFULLSCREEN_NOMENUBAR);
    m_Aui.GetPane(kFullScreenToolbarPane).Show(on);
    m_Aui.Update();
}

// Pane 0 shows the prompt while the pointer is on a button, and what it showed before once it leaves.
void CMainFrame::ShowToolPrompt(const wxString& prompt)
{
    if (prompt == m_ToolPrompt)
        return;
    if (!m_ToolPrompt.empty())
        DoGiveHelp(wxString(), false);
    m_ToolPrompt = prompt;
    if (!prompt.empty())
        DoGiveHelp(prompt, true);
}

void CMainFrame::OnToolDropDown(wxAuiToolBarEvent& event)
{
    if (!ShowDropDown(static_cast<wxAuiToolBar*>(event.GetEventObject()), event.GetId()))
        event.Skip();
}

// The button's menu under the button; its items ask and reach the active window's view as the menu
// bar's do.
bool CMainFrame::ShowDropDown(wxAuiToolBar* bar, int id)
{
    const auto found = m_DropDowns.find(id);
    if (bar == nullptr || found == m_DropDowns.end())
        return false;
    std::unique_ptr<wxMenu> menu(BuildMenu(found->second));
    const wxRect rect = bar->GetToolRect(id);
    bar->PopupMenu(menu.get(), rect.GetBottomLeft());
    return true;
}

void CMainFrame::CreateStatusPanes()
{
    m_StatusBar = new CAppStatusBar(this);
    SetStatusBar(m_StatusBar);
    m_StatusBar->SetPaneIcon(STATUS_PANE_COUNTS, wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_MENU));
    m_StatusBar->SetPaneIcon(STATUS_PANE_WIRE_SPEED,
                             wxArtProvider::GetBitmap("network-wired", wxART_MENU));
}

void CMainFrame::CreateDockingPanes()
{
    PROPERTIES_CONTEXT properties;
    properties.Engine = &theApp().Engine();
    properties.Services = theApp().ViewServices();
    const CLocaleFormatter* formatter = properties.Services.Formatter;
    properties.FormatGlobalTime = [formatter](ULONGLONG time) {
        FILETIME utc{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
        FILETIME local{};
        FileTimeToLocalFileTime(&utc, &local);
        char text[LOCALE_TEXT_SIZE] = "";
        formatter->FormatFileTime(local, sizeof text, text);
        return std::string(text);
    };
    m_PropertiesHost = m_Properties = new CNetworkStatisticsBar(this, kPropertiesPaneId, properties);
    m_Aui.AddPane(m_PropertiesHost, wxAuiPaneInfo()
                                        .Name(kPropertiesPane)
                                        .Caption(kPropertiesPane)
                                        .Left()
                                        .BestSize(wxSize(m_Properties->WantedWidth(), FromDIP(300)))
                                        .MinSize(FromDIP(wxSize(200, 200)))
                                        .CloseButton(false)
                                        .Floatable(true)
                                        .Dockable(true)
                                        .TopDockable(false)
                                        .BottomDockable(false));
    m_DashboardHost = new CGaugeView(this, kDashboardPaneId, &theApp().Engine(), theApp().ViewServices());
    m_Aui.AddPane(m_DashboardHost, wxAuiPaneInfo()
                                       .Name(kDashboardPane)
                                       .Caption(kDashboardPane)
                                       .Bottom()
                                       .BestSize(m_DashboardHost->GetBestSize())
                                       .MinSize(m_DashboardHost->GetMinSize())
                                       .CloseButton(false)
                                       .Floatable(true)
                                       .LeftDockable(false)
                                       .RightDockable(false)
                                       .Hide());
}

// The docking manager gives a docked pane at most a third of the window's width, as the window was
// at its first layout, before it had its size on the screen. Once it has, the Properties pane gets
// the width its columns need, as long as that leaves the documents three fifths of the window.
void CMainFrame::FitPropertiesPane()
{
    wxAuiPaneInfo& pane = m_Aui.GetPane(kPropertiesPane);
    if (!pane.IsOk() || !pane.IsShown() || !pane.IsDocked())
        return;
    const int best = pane.best_size.x;
    if (m_PropertiesHost->GetSize().x >= best || best > GetClientSize().x * 2 / 5)
        return;
    const wxSize minimum = pane.min_size;
    // A pane's least size widens its dock, and the dock keeps that width once the least size is back.
    pane.MinSize(wxSize(best, minimum.y));
    m_Aui.Update();
    m_Aui.GetPane(kPropertiesPane).MinSize(minimum);
    m_Aui.Update();
}

void CMainFrame::BindCommands()
{
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_MENU_OPEN, &CMainFrame::OnMenuOpen, this);
    m_FirstWindowListId = wxIdManager::ReserveId(kWindowListSize);
    Bind(wxEVT_MENU,
         [this](wxCommandEvent& event) {
             wxAuiNotebook* notebook = GetNotebook();
             const int page = event.GetId() - m_FirstWindowListId;
             if (notebook != nullptr && page >= 0 && static_cast<size_t>(page) < notebook->GetPageCount())
                 notebook->SetSelection(static_cast<size_t>(page));
         },
         m_FirstWindowListId, m_FirstWindowListId + kWindowListSize - 1);
    Bind(wxEVT_FIND, &CMainFrame::OnFindDialogEvent, this);
    Bind(wxEVT_FIND_NEXT, &CMainFrame::OnFindDialogEvent, this);
    Bind(wxEVT_FIND_CLOSE, &CMainFrame::OnFindDialogEvent, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    DragAcceptFiles(true);
    Bind(wxEVT_DROP_FILES, &CZELNAApp::OnDropFiles, &theApp());
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ToWxId(ID_APP_EXIT));
    // The pane is docked from the start; its command brings it back should it have been floated away
    // and closed.
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             m_Aui.GetPane(kPropertiesPane).Show();
             m_Aui.Update();
         },
         ToWxId(ID_PROPERTIES_PANE));
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { SetApplicationLook(FromWxId(event.GetId()) - kFirstLookCommand); },
         ToWxId(kFirstLookCommand), ToWxId(kLastLookCommand));
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             wxAuiPaneInfo& pane = m_Aui.GetPane(kDashboardPane);
             pane.Show(!pane.IsShown());
             m_Aui.Update();
         },
         ToWxId(ID_VIEW_DASHBOARD));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { HideDashboard(); }, ToWxId(ID_HIDE_DASHBOARD));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetFullScreen(!IsFullScreen()); }, ToWxId(ID_TOGGLE_FULL_SCREEN));
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (IsFullScreen() && event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            SetFullScreen(false);
        else
            event.Skip();
    });
    Bind(wxEVT_MENU, &CMainFrame::OnSelectAdapter, this, ToWxId(ID_SELECT_ADAPTER));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowNetworkNamesDialog(this); }, ToWxId(ID_NETWORK_NAMES));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowAddressLookupTool(this, nullptr); }, ToWxId(ID_ADDRESS_LOOKUP));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowPingTool(this, nullptr); }, ToWxId(ID_PING));
    // A click on a drop-down button outside its arrow opens its menu too.
    for (UINT command : {ID_PACKET_LAYOUTS, ID_PACKET_VIEWS})
        Bind(wxEVT_MENU,
             [this](wxCommandEvent& event) {
                 auto* bar = dynamic_cast<wxAuiToolBar*>(event.GetEventObject());
                 if (bar == nullptr)
                     bar = wxDynamicCast(FindWindow(ToWxId(IDW_PACKET_TOOLBAR)), wxAuiToolBar);
                 ShowDropDown(bar, event.GetId());
             },
             ToWxId(command));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().StartCaptureCommand(FALSE); }, ToWxId(ID_CAPTURE_NEW));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().StartCaptureCommand(TRUE); }, ToWxId(ID_CAPTURE_START));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().StopCaptureCommand(); }, ToWxId(ID_CAPTURE_STOP));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().PauseCaptureCommand(); }, ToWxId(ID_CAPTURE_PAUSE));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().ToggleDisableLoopback(); }, ToWxId(ID_DISABLE_LOOPBACK));
    BindAppCommands(this);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().CaptureSettingsCommand(-1); }, ToWxId(ID_CAPTURE_SETTINGS));
    for (const auto& [command, slot] : kSettingsTabCommands)
        Bind(wxEVT_MENU, [slot](wxCommandEvent&) { theApp().CaptureSettingsCommand(slot); }, ToWxId(command));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().StatisticsFiltersCommand(); }, ToWxId(ID_STATISTICS_FILTERS));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().CaptureWizardCommand(); }, ToWxId(ID_CAPTURE_WIZARD));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { theApp().DisplayOptionsCommand(); }, ToWxId(ID_DISPLAY_OPTIONS));
}

void CMainFrame::RegisterCoreMessages()
{
    m_Messages.On(QRX_WM_CAPTURE_STATE_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        UpdateCaptureState();
        CheckDocuments();
        return 0;
    });
    m_Messages.On(QRX_WM_REFRESH, [this](WPARAM, LPARAM) -> LRESULT {
        m_LastEngineRefresh = std::chrono::steady_clock::now();
        m_QuietEngineLook.StartOnce(kRefreshMilliseconds * 3 / 2);
        ClockTick(false);
        return 0;
    });
    // The capture document asks for the Stop command when a capture buffer that stops when full is
    // full; it arrives as the command would from the menu.
    m_Messages.On(WM_COMMAND, [this](WPARAM command, LPARAM) -> LRESULT {
        wxCommandEvent event(wxEVT_MENU, ToWxId(static_cast<UINT>(command & 0xFFFF)));
        event.SetEventObject(this);
        ProcessWindowEvent(event);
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
    const int state = theApp().Engine().GetCaptureState();
    m_StatusBar->SetPaneIcon(STATUS_PANE_CAPTURE_STATE,
                             wxArtProvider::GetBitmap(IsCaptureOn(state) ? "media-record" : "media-playback-stop",
                                                      wxART_MENU));
    SetStatusPaneText(STATUS_PANE_CAPTURE_STATE, GetCaptureStateText(state));
}

void CMainFrame::SetStatusPaneText(int pane, const wxString& text)
{
    m_StatusBar->FitPaneToText(pane, text);
    m_StatusBar->SetStatusText(text, pane);
    m_StatusBar->Update();
}

// A value that names no look is kept (and saved) but changes no drawing.
void CMainFrame::SetApplicationLook(int look)
{
    m_ApplicationLook = look;
    theApp().m_Settings.ApplicationLook = static_cast<DWORD>(look);
    const LOOK_PALETTE* palette = FindLookPalette(look);
    if (palette == nullptr)
        return;
    InstallLook(palette);
    ApplyLookToDocking(*palette, m_Aui, GetNotebook());
    for (wxWindow* window : wxTopLevelWindows)
        RedrawWindowTree(window);
    Update();
}

void CMainFrame::SetStayOnTop(bool onTop)
{
    const long style = GetWindowStyleFlag();
    const long wanted = onTop ? (style | wxSTAY_ON_TOP) : (style & ~wxSTAY_ON_TOP);
    if (wanted != style)
        SetWindowStyleFlag(wanted);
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
    // The lists are searched for any text: the whole-word box, which wx can only grey, is hidden.
    for (wxWindow* child : m_FindDialog->GetChildren())
        if (auto* box = dynamic_cast<wxCheckBox*>(child); box != nullptr && !box->IsEnabled())
            box->Hide();
    m_FindDialog->Layout();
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
    m_Progress.BeginProgress(total);
    m_StatusBar->ShowProgress(0);
}

bool CMainFrame::SetProgress(unsigned done)
{
    if (!m_Progress.SetProgress(done))
        return false;
    m_StatusBar->ShowProgress(m_Progress.GetShownPercent());
    return true;
}

bool CMainFrame::StepProgress()
{
    if (!m_Progress.StepProgress())
        return false;
    m_StatusBar->ShowProgress(m_Progress.GetShownPercent());
    return true;
}

void CMainFrame::EndProgress()
{
    m_Progress.EndProgress();
    m_StatusBar->ShowProgress(-1);
}

void CMainFrame::StopRunningCapture()
{
    if (theApp().Engine().GetCaptureState() == CAPTURE_STATE_IDLE)
        return;
    wxCommandEvent stop(wxEVT_MENU, ToWxId(ID_CAPTURE_STOP));
    ProcessWindowEvent(stop);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    CZELNAApp& app = theApp();
    // A file still loading is stopped first; the window closes once the load has unwound.
    if (CFileProgressHost* load = CFileProgressHost::Active(); load != nullptr && event.CanVeto()) {
        load->Cancel();
        event.Veto();
        app.RequestEnd();
        return;
    }
    // One close at a time: the stop and the windows' questions below let the events run.
    if (app.m_bMainFrameClosing && event.CanVeto()) {
        event.Veto();
        return;
    }
    app.m_bMainFrameClosing = TRUE;
    StopRunningCapture();
    // The capture windows close first, each asking about frames not saved; Cancel keeps the program
    // as it was, with the network statistics window, the adapter and the clock running.
    if (!CloseCaptureWindows(!event.CanVeto()) && event.CanVeto()) {
        app.m_bMainFrameClosing = FALSE;
        event.Veto();
        return;
    }
    g_bApplicationClosing = TRUE;
    KeepPlacement();
    app.StopNetworkStatistics();
    CloseFindDialog();
    CPacketViewerDialog::CloseAll();
    event.Skip();
}

bool CMainFrame::CloseCaptureWindows(bool force)
{
    CZELNAApp& app = theApp();
    app.m_bContinueClosing = TRUE;
    for (CZELNADoc* document : app.CaptureDocuments())
        if (!app.DocManager()->CloseDocument(document, force))
            return false;
    return true;
}

void CMainFrame::OnSelectAdapter(wxCommandEvent&)
{
    BYTE address[6] = {};
    theApp().Engine().GetAdapterAddress(address);
    CSelectAdapterDlg dialog(this, address, {&theApp().m_AdapterServiceName, &theApp().m_AdapterDescription});
    if (dialog.ShowModal() != wxID_OK)
        return;
    CZELNAApp& app = theApp();
    if (app.Engine().IsAdapterOpen())
        app.StopNetworkStatistics();
    // What the active window shows came from the adapter just closed.
    if (wxWindow* active = GetActiveChild()) {
        wxCommandEvent reset(wxEVT_MENU, ToWxId(ID_RESET_WINDOW_CONTENTS));
        reset.SetEventObject(active);
        active->GetEventHandler()->ProcessEvent(reset);
    }
    std::string error;
    if (!app.OpenSelectedAdapter(&error))
        wxMessageBox(wxString::FromUTF8(error), APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, this);
}

// Reached only when no view on the command's way answered first: the frame's own commands follow
// their rules, every other command has no window to run it yet and stays disabled.
void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // A window asking about itself (its own id) is no command: greying it would disable it and
    // every window inside it.
    if (const auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        window != nullptr && window->GetId() == event.GetId())
        return;
    // wx numbers submenus (and windows made without an id) below zero: no command to grey.
    if (event.GetId() < 0) {
        event.Skip();
        return;
    }
    if (UpdateWindowCommand(event) || UpdateAppCommand(this, event))
        return;
    const UINT command = FromWxId(event.GetId());
    if (command >= kFirstLookCommand && command <= kLastLookCommand) {
        event.Check(m_ApplicationLook == static_cast<int>(command - kFirstLookCommand));
        return;
    }
    switch (command) {
    case ID_APP_EXIT:
    case ID_STATISTICS_FILTERS:
    case ID_PROPERTIES_PANE:
    case ID_HIDE_DASHBOARD:
    case ID_NETWORK_NAMES:
    case ID_ADDRESS_LOOKUP:
    case ID_PING:
    case ID_DISPLAY_OPTIONS:
        event.Enable(true);
        break;
    case ID_VIEW_DASHBOARD:
        event.Enable(true);
        event.Check(IsDashboardShown());
        break;
    case ID_TOGGLE_FULL_SCREEN:
        event.Enable(true);
        event.Check(IsFullScreen());
        break;
    case ID_SELECT_ADAPTER:
    case ID_CAPTURE_NEW:
    case ID_CAPTURE_START:
    case ID_CAPTURE_STOP:
    case ID_CAPTURE_PAUSE:
    case ID_CAPTURE_SETTINGS:
    case ID_SETTINGS_ADDRESSES_TAB:
    case ID_SETTINGS_PROTOCOL_TAB:
    case ID_SETTINGS_PACKETS_TAB:
    case ID_SETTINGS_PATTERNS_TAB:
    case ID_CAPTURE_WIZARD:
    case ID_SETTINGS_DIAGNOSIS_TAB:
    case ID_DISABLE_LOOPBACK: {
        const COMMAND_STATE state = GetCaptureCommandState(command, theApp().Engine().GetCaptureState(),
                                                           static_cast<BOOL>(theApp().m_Settings.DisableLoopback));
        event.Enable(state.Enabled);
        if (command == ID_CAPTURE_PAUSE || command == ID_DISABLE_LOOPBACK)
            event.Check(state.Checked);
        break;
    }
    default:
        // A command of the menus and toolbars that no window runs yet is greyed; other ids (a
        // control inside the frame asking about its own id) are left alone.
        if (command >= 1000 || OfferedCommands().contains(command))
            event.Enable(false);
        else
            event.Skip();
        break;
    }
}

// The Window menu that the document area adds: Close and Close All with a capture window open,
// Next and Previous with two.
bool CMainFrame::UpdateWindowCommand(wxUpdateUIEvent& event)
{
    wxMenu* windows = GetWindowMenu();
    if (windows == nullptr)
        return false;
    const int id = event.GetId();
    const wxMenuItemList& items = windows->GetMenuItems();
    int position = 0;
    for (const wxMenuItem* item : items) {
        if (!item->IsSeparator() && item->GetId() == id)
            break;
        ++position;
    }
    if (position == static_cast<int>(items.size()))
        return false;
    wxAuiNotebook* notebook = GetNotebook();
    const size_t open = notebook != nullptr ? notebook->GetPageCount() : 0;
    // Close and Close All come first, Next and Previous after a separator. The network statistics
    // window stays open: closing is for the capture windows.
    bool closable = false;
    bool activeClosable = false;
    for (CZELNADoc* document : theApp().CaptureDocuments()) {
        closable = true;
        if (document->GetFirstFrame() != nullptr && document->GetFirstFrame() == GetActiveChild())
            activeClosable = true;
    }
    event.Enable(position == 0 ? activeClosable : position == 1 ? closable : open >= 2);
    return true;
}


// The notebook shows a close button on the active tab; the network statistics window stays open for
// as long as the program runs, so its tab shows none (a button there would do nothing).
void CMainFrame::ShowCloseButtonWhereItCloses()
{
    wxAuiNotebook* notebook = GetNotebook();
    if (notebook == nullptr || g_bApplicationClosing)
        return;
    const int selection = notebook->GetSelection();
    wxWindow* active = selection != wxNOT_FOUND ? notebook->GetPage(static_cast<size_t>(selection)) : nullptr;
    const bool closes = active != nullptr && dynamic_cast<CGlobalSummaryFrame*>(active) == nullptr;
    const long style = notebook->GetWindowStyleFlag();
    const long wanted = closes ? style | wxAUI_NB_CLOSE_ON_ACTIVE_TAB
                               : style & ~(wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_CLOSE_ON_ALL_TABS);
    if (wanted != style)
        notebook->SetWindowStyleFlag(wanted);
}

// The Window menu ends with the open windows, the active one checked; choosing one brings it to the
// front. The list is made again when the windows or their titles change (a window activated, one
// opened or closed, a capture's title on the clock's tick), never while the menu shows.
void CMainFrame::RefreshWindowList()
{
    wxMenu* menu = GetWindowMenu();
    wxAuiNotebook* notebook = GetNotebook();
    if (menu == nullptr || notebook == nullptr || g_bApplicationClosing)
        return;
    std::vector<wxString> titles;
    for (size_t page = 0; page < std::min<size_t>(notebook->GetPageCount(), kWindowListSize); ++page)
        titles.push_back(notebook->GetPageText(page));
    const int active = notebook->GetSelection();
    if (titles == m_ListedWindows && active == m_ListedActive)
        return;
    m_ListedWindows = titles;
    m_ListedActive = active;
    for (wxMenuItem* item : m_WindowListItems)
        menu->Destroy(item);
    m_WindowListItems.clear();
    if (titles.empty())
        return;
    m_WindowListItems.push_back(menu->AppendSeparator());
    for (size_t page = 0; page < titles.size(); ++page) {
        wxString title = titles[page];
        title.Replace("&", "&&");
        wxMenuItem* item = menu->AppendCheckItem(m_FirstWindowListId + static_cast<int>(page),
                                                 wxString::Format("&%zu %s", page + 1, title),
                                                 "Make this window the active one");
        item->Check(static_cast<int>(page) == active);
        m_WindowListItems.push_back(item);
    }
}

// The Help menu begins with "Tutorial..." and a separator; without a tutorial both go, the first
// time the menu opens.
void CMainFrame::OnMenuOpen(wxMenuEvent& event)
{
    wxMenu* menu = event.GetMenu();
    event.Skip();
    if (menu == nullptr || theApp().m_TutorialFound)
        return;
    wxMenuItem* tutorial = menu->FindChildItem(ToWxId(ID_HELP_TUTORIAL));
    if (tutorial == nullptr)
        return;
    menu->Destroy(tutorial);
    if (menu->GetMenuItemCount() > 0 && menu->FindItemByPosition(0)->IsSeparator())
        menu->Destroy(menu->FindItemByPosition(0));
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
