#include "ZelnaApp.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <glib-object.h>
#include <glib-unix.h>
#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "AddressTools.h"
#include "AppServices.h"
#include "ApplicationInfo.h"
#include "CaptureFileLoader.h"
#include "CaptureState.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DashboardSettingsDlg.h"
#include "DecoderStartup.h"
#include "FileProgressHost.h"
#include "FilterPageServices.h"
#include "HelpViewer.h"
#include "MainFrame.h"
#include "NetworkNamePicker.h"
#include "RegularFile.h"
#include "SelectNetworkNameDialog.h"
#include "ShellFolders.h"
#include "StatusTexts.h"
#include "TopLevelToolkit.h"
#include "WindowMessages.h"
#include "WorkerThread.h"
#include "ZELNADoc.h"

BOOL g_bApplicationClosing = FALSE;

namespace {

constexpr const char* ADAPTER_KEY = "Network Adapter";

// GTK's answer of a dialog whose window was closed (GTK_RESPONSE_DELETE_EVENT).
constexpr gint kGtkResponseDeleteEvent = -4;

// Notes every dialog while it runs its own loop, message boxes included.
class CModalDialogs : public wxModalDialogHook {
public:
    std::vector<wxDialog*> Open() const { return m_Open; }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_Open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { std::erase(m_Open, dialog); }

private:
    std::vector<wxDialog*> m_Open;
};

CModalDialogs g_ModalDialogs;

// Cancels the dialogs that run their own loop; true when none is left.
bool EndModalDialogs()
{
    bool none = true;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            none = false;
        }
    }
    for (wxDialog* dialog : g_ModalDialogs.Open()) {
        if (dynamic_cast<wxMessageDialog*>(dialog) != nullptr && dialog->GetHandle() != nullptr) {
            // wx shows message boxes as GTK's own dialogs, outside its window list, where EndModal
            // cannot reach them: the dialog's "response" signal (as its window's closing sends it)
            // ends their loop.
            g_signal_emit_by_name(dialog->GetHandle(), "response", kGtkResponseDeleteEvent);
            none = false;
        }
    }
    return none;
}

// A session that ends, or a terminal's Ctrl+C, ends the program as the user would, so a running
// capture is stopped and every file saved. GLib delivers the signal on the UI thread, at any time
// from the first moment of the start-up on.
gboolean OnTerminateSignal(gpointer data)
{
    static_cast<CZELNAApp*>(data)->RequestEnd();
    return G_SOURCE_CONTINUE;
}

}  // namespace

int CAppCaptureEngine::OnDnsPacket(int etherType, const BYTE* payload, UINT payloadLength, ULONGLONG timestamp)
{
    return m_Names.QueueDnsPacket(etherType, payload, payloadLength, timestamp);
}

bool CStoredProfileIndex::Read(DWORD* value)
{
    return m_Store.QueryDword(SETTINGS_KEY, m_Name, value);
}

void CStoredProfileIndex::Write(DWORD value)
{
    m_Store.SetDword(SETTINGS_KEY, m_Name, value);
}

CZELNAApp::CZELNAApp()
    : m_CaptureFilterIndex(m_Store, "CaptureFilterIndex"),
      m_StatisticsFilterIndex(m_Store, "NetworkStatisticsFilterIndex"),
      m_Engine(m_NetworkNames),
      m_ProtocolStyles(&m_PortDefinitions)
{
    SetAppName("zelna");
    SetAppDisplayName(APPLICATION_TITLE);
    CCaptureFilterProfiles::WizardDefaults(&m_WizardSettings);
}

CZELNAApp::~CZELNAApp() = default;

bool CZELNAApp::OnInit()
{
    if (InitInstance())
        return true;
    if (!m_SecondInstance || !m_HandedOver)
        return false;
    // The request reached the running program: this start ends at once, successfully.
    CallAfter([this] { ExitMainLoop(); });
    return true;
}

int CZELNAApp::OnExit()
{
    ExitInstance();
    return wxApp::OnExit();
}

int CZELNAApp::FilterEvent(wxEvent& event)
{
    m_CommandStates.Note(event);
    if (event.GetEventType() == wxEVT_SHOW)
        FollowFrameExtentsWhileShown(static_cast<const wxShowEvent&>(event));
    return wxApp::FilterEvent(event);
}

bool CZELNAApp::ProcessIdle()
{
    // The windows ask their command states in their idle handling when the update interval allows;
    // -1 turns that off for this pass. It is set on every pass, so that a pass nested in this one (a
    // dialog's loop) decides for itself; outside the passes it stays 0, so that a window that asks
    // its states itself (a toolbar told to update) is answered as before.
    const bool ask = m_CommandStates.TakeDue(CCommandStateThrottle::Clock::now());
    wxUpdateUIEvent::SetUpdateInterval(ask ? 0 : -1);
    const bool more = wxApp::ProcessIdle();
    wxUpdateUIEvent::SetUpdateInterval(0);
    return more;
}

bool CZELNAApp::InitInstance()
{
    m_EndRequested = false;
    m_StartFinished = false;
    m_ClosePosted = false;
    // From the start on: a signal that came before the window was up must end the program too.
    if (m_SignalSources.empty()) {
        g_ModalDialogs.Register();
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            m_SignalSources.push_back(g_unix_signal_add(signalNumber, OnTerminateSignal, this));
    }
    if (!ClaimSingleInstance())
        return false;
    m_bMainFrameClosing = FALSE;
    g_bApplicationClosing = FALSE;
    // Waits for worker threads and long loops on this thread keep the windows served.
    SetUserInterfacePump([] { wxTheApp->Yield(true); }, [](int) { return wxTheApp->ProcessIdle(); });
    m_Store.SetPath(CSettingsStore::DefaultPath());
    if (!m_Store.Load()) {
        // A file of another kind in its place is named for what it is.
        const REGULAR_FILE file = OpenRegularFile(m_Store.GetPath().c_str());
        if (file.Fd >= 0)
            close(file.Fd);
        const std::string what = file.Access == FileAccess::NotRegular ? " is " + FileKindName(file.Mode) + ", not a file"
                                                                       : " could not be read";
        wxLogWarning("The settings file %s%s; the program starts with its default settings.",
                     wxString::FromUTF8(m_Store.GetPath()), wxString::FromUTF8(what));
    }
    LoadSettings(m_Store, &m_Settings, &m_NameSettings, m_CustomCharts);
    SetDashboardSettingsServices({&m_Settings.Dashboard, [this] { return m_Engine.GetLinkSpeed(); },
                                  [this](const DASHBOARD_SETTINGS& settings) { m_Engine.SetDashboardSettings(&settings); }});
    LoadDataFiles();
    m_Engine.SetStatisticsFilter(m_StatisticsFilters.GetWorking());
    m_Engine.SetDisableLoopback(m_Settings.DisableLoopback);
    m_Formatter.SetUSEnglishFormat(m_Settings.EnglishFormatting);
    m_NetworkNames.SetOptions(MakeNetworkNameOptions(m_Settings, m_NameSettings));
    m_NetworkNames.Start();
    // The dialogs' address checks accept the names of the database.
    SetAddressNameLookup(&m_NameLookup);

    // A start that follows an earlier end in the same process deletes the windows closed at that
    // end first: until they are deleted they still receive the desktop's events and hand them to the
    // document manager replaced here.
    DeletePendingObjects();
    m_DocManager = std::make_unique<CDocManagerEx>();
    CreateDocumentTemplates();
    BindDocumentCommands();
    m_MainFrame = new CMainFrame(m_DocManager.get());
    m_MainFrame->SetApplicationLook(static_cast<int>(m_Settings.ApplicationLook));
    SetTopWindow(m_MainFrame);
    m_Started = true;
    ShowRecentFiles();
    RegisterShellFileTypes(FALSE);

    OnFileNew();

    ReadRememberedAdapter();
    if (!m_AdapterServiceName.empty() && OpenRememberedAdapter())
        m_NoAdapter = FALSE;
    m_MainFrame->Show();
    HandleCommandLine();
    m_TutorialFound = CHelpViewer::HasTutorial();

    m_SleepWatcher.Start({[this] {
                              if (MainFrame() != nullptr)
                                  MainFrame()->OnSuspend();
                          },
                          [this] {
                              if (MainFrame() != nullptr)
                                  MainFrame()->OnResume();
                          }});

    if (!m_CaptureFilters.IsCurrentFile())
        m_MainFrame->MessageTarget().PostMessage(QRX_WM_OLD_FILTERS_WARNING, 0, 0);
    // The adapter selection waits for the main window to be up: shown before it, the dialog would
    // open behind it.
    if (m_NoAdapter)
        m_MainFrame->WhenActive([this] {
            if (MainFrame() != nullptr)
                wxQueueEvent(MainFrame(), new wxCommandEvent(wxEVT_MENU, ToWxId(ID_SELECT_ADAPTER)));
        });
    else
        StartNetworkStatistics();
    if (const char* scene = std::getenv("ZELNA_BENCH_SCENE"))
        m_MainFrame->WhenActive([this, scene = std::string(scene)] { RunBenchScene(scene); });
    m_StartFinished = true;
    return true;
}

void CZELNAApp::RequestEnd()
{
    m_EndRequested = true;
    if (m_EndSource == 0)
        m_EndSource = g_timeout_add(50, &CZELNAApp::CloseWhenFree, this);
}

// Runs on a timer until the main window closes: each dialog's loop is ended first, and a load in
// progress (which sees the request and stops) unwinds, before the window is closed from wx's own
// event handling.
int CZELNAApp::CloseWhenFree(void* data)
{
    auto* app = static_cast<CZELNAApp*>(data);
    const bool noDialog = EndModalDialogs();
    if (!noDialog || CFileProgressHost::Active() != nullptr || (app->m_Started && !app->m_StartFinished))
        return G_SOURCE_CONTINUE;
    CMainFrame* frame = app->MainFrame();
    if (frame != nullptr && !frame->IsBeingDeleted()) {
        // One close at a time: a close under way pumps the windows while it waits for the engine's
        // threads, and must not be entered again from there.
        if (!app->m_bMainFrameClosing && !app->m_ClosePosted) {
            app->m_ClosePosted = true;
            app->CallAfter([app] {
                app->m_ClosePosted = false;
                if (CMainFrame* main = app->MainFrame(); main != nullptr && !main->IsBeingDeleted())
                    main->Close(true);
            });
        }
        return G_SOURCE_CONTINUE;
    }
    app->m_EndSource = 0;
    if (frame == nullptr)
        app->ExitMainLoop();
    return G_SOURCE_REMOVE;
}

// A later start hands its command line to the running program and ends without touching a file.
bool CZELNAApp::ClaimSingleInstance()
{
    const InstanceRole role = m_Instance.Start([this](const InstanceRequest& request) {
        CallAfter([this, request] { OnInstanceRequest(request); });
    });
    if (role == InstanceRole::First)
        return true;
    if (role == InstanceRole::Failed) {
        wxLogWarning("%s", wxString::FromUTF8(m_Instance.ErrorText()));
        return true;
    }
    m_SecondInstance = TRUE;
    InstanceRequest request;
    if (argc > 1) {
        request.kind = InstanceRequest::Kind::Open;
        request.path = AbsolutePath(argv[1].utf8_string());
    }
    m_HandedOver = m_Instance.Send(request);
    if (!m_HandedOver)
        wxLogError("The running program did not answer.");
    return false;
}

void CZELNAApp::OnInstanceRequest(const InstanceRequest& request)
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr)
        return;
    frame->Iconize(false);
    frame->Raise();
    // A file handed over while a capture runs is ignored, as the user would expect of a busy window.
    // The file opens once the raised window is active, so that a message about it comes up above.
    if (request.kind == InstanceRequest::Kind::Open && m_Engine.GetCaptureState() == CAPTURE_STATE_IDLE)
        frame->WhenActive([this, path = request.path] {
            if (MainFrame() != nullptr && m_Engine.GetCaptureState() == CAPTURE_STATE_IDLE)
                OpenDocumentFile(path);
        });
}

void CZELNAApp::LoadDataFiles()
{
    m_CaptureFilters.SetIndexSetting(&m_CaptureFilterIndex);
    m_StatisticsFilters.SetIndexSetting(&m_StatisticsFilterIndex);
    m_CaptureFilters.Load();
    m_StatisticsFilters.Load();
    SetFilterPageServices(ViewServices());
    // The filter pages' "..." buttons open the names tool's "Select Network Name" dialog.
    SetNetworkNameSelector([](wxWindow* parent, NETWORK_NAME_RECORD* record) {
        CSelectNetworkNameDialog dialog(parent, AppToolServices(), *record);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        *record = dialog.GetRecord();
        return true;
    });
    m_SelectionFilters.Load();
    m_PortDefinitions.Load();
    StartDecoders(m_PortDefinitions);
    m_Engine.SetPortDefinitions(&m_PortDefinitions);
    m_ProtocolStyles.LoadProtocolStyles();
}

void CZELNAApp::SaveDataFiles()
{
    m_ProtocolStyles.SaveProtocolStyles();
    m_PortDefinitions.Save();
    m_StatisticsFilters.Save();
    m_CaptureFilters.Save();
}

void CZELNAApp::ReadRememberedAdapter()
{
    m_Store.CreateKey(ADAPTER_KEY);
    m_Store.QueryString(ADAPTER_KEY, "ServiceName", &m_AdapterServiceName);
    m_Store.QueryString(ADAPTER_KEY, "Description", &m_AdapterDescription);
}

void CZELNAApp::RememberAdapter(const std::string& serviceName, const std::string& description)
{
    m_AdapterServiceName = serviceName;
    m_AdapterDescription = description;
    m_Store.SetString(ADAPTER_KEY, "ServiceName", serviceName);
    m_Store.SetString(ADAPTER_KEY, "Description", description);
}

void CZELNAApp::HandleCommandLine()
{
    if (argc > 1)
        OpenDocumentFile(AbsolutePath(argv[1].utf8_string()));
}

// A capture file into a new capture window. The window shows before the file is read, so the load
// reports its progress in it; a file that cannot be loaded takes its window away again, and the
// reason is shown.
void CZELNAApp::OpenDocumentFile(const std::string& path)
{
    m_LastOpenRequest = path;
    if (m_pGlobalDoc == nullptr)
        OnFileNew();
    CZELNADoc* document = NewCaptureDocument();
    if (document == nullptr) {
        ShowCaptureFailure();
        return;
    }
    if (auto* frame = dynamic_cast<wxAuiMDIChildFrame*>(document->GetFirstFrame()))
        frame->Activate();
    PumpMessages();

    CFileProgressHost host;
    CAPTURE_LOAD_OPTIONS options;
    options.Names = &m_NetworkNames;
    options.Host = &host;
    const CAPTURE_LOAD_RESULT result = LoadCaptureFile(*document, path.c_str(), options);
    if (result.Outcome != CaptureLoadOutcome::Loaded) {
        document->Modify(false);
        if (wxWindow* frame = document->GetFirstFrame())
            frame->Close(true);
        if (!result.Message.empty())
            wxMessageBox(wxString::FromUTF8(result.Message), APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION,
                         MainFrame());
        return;
    }
    document->SetFilename(wxString::FromUTF8(path), false);
    document->SetCaptureTitle(wxFileName(wxString::FromUTF8(path)).GetFullName().utf8_string());
    document->Modify(false);
    document->ResetViews();
    m_DocManager->AddFileToHistory(wxString::FromUTF8(path));
    RememberFolderOf(path);
}

VIEW_SERVICES CZELNAApp::ViewServices()
{
    VIEW_SERVICES services;
    services.Formatter = &m_Formatter;
    services.Names = &m_NetworkNames;
    services.Styles = &m_ProtocolStyles;
    services.Ports = &m_PortDefinitions;
    services.Settings = &m_Settings;
    services.CustomCharts = m_CustomCharts;
    services.Store = &m_Store;
    services.MainFrame = &AppFrameServices();
    return services;
}

void CZELNAApp::CheckDocumentsForChanges()
{
    if (g_bApplicationClosing)
        return;
    for (CZELNADoc* document : CaptureDocuments())
        document->CheckForChanges();
    if (m_pGlobalDoc != nullptr)
        m_pGlobalDoc->CheckForChanges();
}

void CZELNAApp::ClockTick(bool loadingOnly)
{
    if (g_bApplicationClosing)
        return;
    for (CZELNADoc* document : CaptureDocuments())
        if (!loadingOnly || document->GetLoadState() == DOCUMENT_LOADING)
            document->ClockTick();
    if (m_pGlobalDoc != nullptr && !loadingOnly)
        m_pGlobalDoc->ClockTick();
}

void CZELNAApp::ExitInstance()
{
    if (!m_SignalSources.empty())
        g_ModalDialogs.Unregister();
    for (unsigned source : m_SignalSources)
        g_source_remove(source);
    m_SignalSources.clear();
    if (m_EndSource != 0) {
        g_source_remove(m_EndSource);
        m_EndSource = 0;
    }
    if (!m_Started || m_SecondInstance)
        return;
    m_Started = false;
    m_SleepWatcher.Stop();
    m_Instance.Stop();
    SetAddressNameLookup(nullptr);
    m_NetworkNames.Stop();
    SaveDataFiles();
    StopDecoders();
    if (m_DocManager)
        m_DocManager->RecentFiles()->SaveTo(m_Store);
    SaveSettings(m_Store, m_Settings, m_NameSettings, m_CustomCharts);
    if (!m_Store.Save())
        wxLogError("The settings could not be written to %s.", wxString::FromUTF8(m_Store.GetPath()));
}

bool CZELNAApp::OpenRememberedAdapter()
{
    std::string error;
    if (m_Engine.OpenAdapter(m_AdapterServiceName, error, FALSE))
        return true;
    wxLogError("%s", wxString::FromUTF8(error));
    return false;
}

bool CZELNAApp::OpenSelectedAdapter(std::string* errorText)
{
    std::string error;
    if (!m_Engine.OpenAdapter(m_AdapterServiceName, error, FALSE)) {
        if (errorText != nullptr)
            *errorText = error;
        return false;
    }
    m_NoAdapter = FALSE;
    RememberAdapter(m_AdapterServiceName, m_AdapterDescription);
    StartNetworkStatistics();
    return true;
}

void CZELNAApp::StartNetworkStatistics()
{
    if (m_pGlobalDoc != nullptr)
        m_pGlobalDoc->RegisterGlobalTables();
    m_Engine.SetDashboardSettings(&m_Settings.Dashboard);
    m_Engine.LoadHistory();
    m_Engine.StartEngine(FALSE);
    ShowLinkSpeed();
}

void CZELNAApp::StopNetworkStatistics()
{
    m_Engine.CloseAdapter();
    m_Engine.SaveHistory();
    ShowLinkSpeed();
}

// The wire speed of the open adapter; without one (closed, or another that failed to open) the
// pane tells of no wire.
void CZELNAApp::ShowLinkSpeed()
{
    if (MainFrame() != nullptr)
        MainFrame()->SetStatusPaneText(STATUS_PANE_WIRE_SPEED, m_Engine.IsAdapterOpen()
                                                                    ? wxString(FormatLinkSpeed(m_Engine.GetLinkSpeed()))
                                                                    : wxString());
}
