// The application's capture commands and its two document templates: the global summary window
// (its one document holds the network-wide tables) and the capture windows.
#include <glib.h>

#include <memory>

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "ApplicationInfo.h"
#include "CaptureBufferSize.h"
#include "CaptureDocumentChoice.h"
#include "CaptureWizardSheet.h"
#include "DisplayOptionsSheet.h"
#include "SaveProfileDialog.h"
#include "CaptureFileSaver.h"
#include "NetworkStatisticsBar.h"
#include "NetworkStatisticsView.h"
#include "CaptureFileType.h"
#include "CaptureState.h"
#include "CaptureView.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "FileDialogEx.h"
#include "FiltersSheet.h"
#include "GaugeView.h"
#include "MainFrame.h"
#include "PrintCommands.h"
#include "RecentFiles.h"
#include "StatisticsFiltersSheet.h"
#include "UserFolders.h"
#include "WindowTabs.h"
#include "ZELNADoc.h"
#include "ZELNAView.h"
#include "ZelnaApp.h"

namespace {

constexpr const char* kDocumentDescription = "Veltrix/Ethernet";
// Above the reason when a capture's file cannot be created.
constexpr const char* kCaptureNotStarted = "The capture could not be started.";
constexpr const char* kCaptureFilesFilter = "Capture Files (*.zcf)|*.zcf";
constexpr const char* kDocumentTypeName = "ZELNA.Document";
constexpr const char* kOpenFilter =
    "All Supported Formats|*.zcf; *.cap; *.caz; *.pcap; *.pkt; *.tr1; *.enc; *.gz|Capture Files (*.zcf)|*.zcf|"
    "EtherPeek Files (*.pkt)|*.pkt|LANAnalyzer Files (*.tr1)|*.tr1|Libpcap Files (*.cap; *.pcap)|*.cap; *.pcap|"
    "Microsoft Network Monitor Files (*.cap)|*.cap|Sniffer Files (*.cap, *.caz, *.enc)|*.cap; *.caz; *.enc|"
    "Gzipped Capture Files (*.gz)|*.gz|Sun SNOOP Files (*.*)|*.*|Tcpdump Files (*.*)|*.*|All Files (*.*)|*.*||";

wxDocTemplate* MakeTemplate(wxDocManager* manager, wxClassInfo* view)
{
    return new wxDocTemplate(manager, kDocumentDescription, kCaptureFilesFilter, wxEmptyString, "zcf",
                             kDocumentTypeName, "Veltrix Packet Capture", CLASSINFO(CZELNADoc), view);
}

}  // namespace

void CZELNAApp::CreateDocumentTemplates()
{
    m_pGlobalTemplate = MakeTemplate(m_DocManager.get(), CLASSINFO(CZELNAView));
    // The capture windows' template is kept apart from the document manager, which then creates
    // only the global summary window by itself.
    m_pCaptureTemplate = MakeTemplate(m_DocManager.get(), CLASSINFO(CCaptureView));
    m_DocManager->DisassociateTemplate(m_pCaptureTemplate);
    m_CaptureTemplateOwner.reset(m_pCaptureTemplate);
}

void CZELNAApp::OnFileNew()
{
    if (m_pGlobalDoc != nullptr)
        return;
    wxDocument* document = m_DocManager->CreateDocument(wxEmptyString, wxDOC_NEW);
    m_pGlobalDoc = dynamic_cast<CZELNADoc*>(document);
    if (m_pGlobalDoc != nullptr && m_Engine.IsEngineRunning())
        m_pGlobalDoc->RegisterGlobalTables();
    // The "Network" tab shows the engine's counters at the global summary's clock.
    if (MainFrame() != nullptr && MainFrame()->Properties() != nullptr)
        MainFrame()->Properties()->NetworkView()->FollowClockOf(m_pGlobalDoc);
    // So do the dashboard's dials.
    if (auto* dashboard = MainFrame() != nullptr ? dynamic_cast<CGaugeView*>(MainFrame()->DashboardHost()) : nullptr)
        dashboard->FollowClockOf(m_pGlobalDoc);
}

CZELNADoc* CZELNAApp::NewCaptureDocument()
{
    wxDocument* created = m_pCaptureTemplate->CreateDocument(wxEmptyString, wxDOC_NEW);
    auto* document = dynamic_cast<CZELNADoc*>(created);
    if (document == nullptr)
        return nullptr;
    if (!document->OnNewDocument()) {
        document->DeleteAllViews();
        return nullptr;
    }
    return document;
}

std::vector<CZELNADoc*> CZELNAApp::CaptureDocuments() const
{
    std::vector<CZELNADoc*> documents;
    if (!m_DocManager)
        return documents;
    for (wxDocument* document : m_DocManager->GetDocumentsVector())
        if (document->GetDocumentTemplate() == m_pCaptureTemplate)
            if (auto* capture = dynamic_cast<CZELNADoc*>(document))
                documents.push_back(capture);
    return documents;
}

CZELNADoc* CZELNAApp::ReusableCaptureDocument() const
{
    const std::vector<CZELNADoc*> documents = CaptureDocuments();
    std::vector<CAPTURE_DOCUMENT_CANDIDATE> candidates;
    for (CZELNADoc* document : documents)
        candidates.push_back({document == m_pCaptureDoc, document->IsFileDocument() != FALSE,
                              document->IsGlobalSummaryDocument() != FALSE});
    const int chosen = ChooseCaptureDocument(true, candidates);
    return chosen >= 0 ? documents[chosen] : nullptr;
}

void CZELNAApp::OnDocumentClosing(CZELNADoc* document)
{
    if (MainFrame() != nullptr && MainFrame()->Properties() != nullptr) {
        MainFrame()->Properties()->DetachCaptureStatistics(document);
        if (m_pGlobalDoc == document)
            MainFrame()->Properties()->NetworkView()->FollowClockOf(nullptr);
    }
    if (auto* dashboard = MainFrame() != nullptr ? dynamic_cast<CGaugeView*>(MainFrame()->DashboardHost()) : nullptr;
        dashboard != nullptr && m_pGlobalDoc == document)
        dashboard->FollowClockOf(nullptr);
    if (m_pGlobalDoc == document)
        m_pGlobalDoc = nullptr;
    if (m_pCaptureDoc != document)
        return;
    m_Engine.SetCaptureDocument(nullptr);
    m_pCaptureDoc = nullptr;
}

void CZELNAApp::ShowCaptureFailure()
{
    wxMessageBox("Unable to open capture window due to a low memory condition.", APPLICATION_TITLE,
                 wxOK | wxICON_EXCLAMATION, MainFrame());
}

// The capture's file is made before any window is opened or emptied for the capture: a file that
// cannot be created refuses the capture with the file's name and the system's reason, and leaves
// every window as it was.
bool CZELNAApp::OpenCaptureFileFirst()
{
    std::string error;
    if (m_Engine.OpenCaptureFile(&error))
        return true;
    const wxString message = wxString::FromUTF8(kCaptureNotStarted) + "\n\n" + wxString::FromUTF8(error);
    wxMessageBox(message, APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, MainFrame());
    return false;
}

void CZELNAApp::MakeCurrentCaptureDocument(CZELNADoc* document)
{
    if (m_pCaptureDoc != nullptr && m_pCaptureDoc != document)
        m_pCaptureDoc->SetCurrentCaptureDocument(false);
    m_pCaptureDoc = document;
    document->SetCurrentCaptureDocument(true);
}

// A new capture window with a capture running in it; null (the window closed and the user told)
// when either cannot be had.
CZELNADoc* CZELNAApp::StartCaptureInNewDocument()
{
    CZELNADoc* document = NewCaptureDocument();
    if (document == nullptr) {
        ShowCaptureFailure();
        return nullptr;
    }
    MakeCurrentCaptureDocument(document);
    if (!document->PrepareCapture()) {
        if (wxWindow* frame = document->GetFirstFrame())
            frame->Close(true);
        ShowCaptureFailure();
        return nullptr;
    }
    if (MainFrame() != nullptr && MainFrame()->Properties() != nullptr)
        MainFrame()->Properties()->ShowCaptureStatistics(document);
    return document;
}

// Empties the window of the last capture and starts the next one in it; false when the capture
// could not start (the user told).
bool CZELNAApp::RestartCaptureInDocument(CZELNADoc* document, const CAPTURE_FILTER_PROFILE* profile)
{
    if (auto* frame = dynamic_cast<wxAuiMDIChildFrame*>(document->GetFirstFrame()))
        frame->Activate();
    document->SetCaptureProfile(profile);
    MakeCurrentCaptureDocument(document);
    document->LockForReset();
    document->ResetCapture();
    document->UnlockAfterReset();
    document->ResetViews();
    const bool started = document->PrepareReusedCapture() != FALSE;
    // The window is empty now, whether the capture started or not: so is the pane's capture tab.
    if (MainFrame() != nullptr && MainFrame()->Properties() != nullptr)
        MainFrame()->Properties()->ResetCaptureTab();
    if (started)
        return true;
    ShowCaptureFailure();
    return false;
}

bool CZELNAApp::RunCaptureSettingsSheet(int firstSlot, const wxString& captureWindowTitle, bool* resetWindowContents)
{
    if (MainFrame() == nullptr)
        return false;
    bool live = false;
    for (CZELNADoc* document : CaptureDocuments())
        live = live || document->IsLiveCaptureDocument();
    if (firstSlot >= 0)
        CCaptureSettingsSheetModel::SetLastFilterPage(firstSlot);
    CFiltersSheet sheet(MainFrame(), m_CaptureFilters, static_cast<CaptureSheetEngineState>(m_Engine.GetCaptureState()),
                        live, captureWindowTitle);
    const auto styles = m_ProtocolStyles.GetStyles();
    sheet.SetTriggerServices(&m_NetworkNames, [styles](int row) {
        return row >= 0 && row < static_cast<int>(styles.size()) ? styles[static_cast<size_t>(row)].Colour
                                                                  : static_cast<COLORREF>(-1);
    });
    if (sheet.ShowModal() != wxID_OK)
        return false;
    if (resetWindowContents != nullptr)
        *resetWindowContents = sheet.GetResetWindowContents();
    return true;
}

// Start and New Capture show the capture settings sheet first; its "Start" runs the capture with the
// working profile the sheet confirmed.
void CZELNAApp::StartCaptureCommand(BOOL reuse)
{
    if (!RunCaptureSettingsSheet(-1, wxEmptyString, nullptr))
        return;
    // The engine takes a new capture only when idle: one that began meanwhile ends first.
    if (m_Engine.GetCaptureState() != CAPTURE_STATE_IDLE)
        StopCaptureCommand();
    const CAPTURE_FILTER_PROFILE* profile = m_CaptureFilters.GetWorking();
    m_Engine.SetCaptureProfile(profile);
    if (!OpenCaptureFileFirst())
        return;

    CZELNADoc* document = reuse ? ReusableCaptureDocument() : nullptr;
    if (document != nullptr) {
        if (!RestartCaptureInDocument(document, profile)) {
            m_Engine.CloseUnusedCaptureFile();
            return;
        }
    } else {
        document = StartCaptureInNewDocument();
        if (document == nullptr) {
            m_Engine.CloseUnusedCaptureFile();
            return;
        }
    }
    document->SetCaptureTitle(CAPTURE_RUNNING_TITLE);
    ApplyCaptureWindowFlags(*profile, m_Settings.MinimizeStatisticsWindow);
}

void CZELNAApp::CaptureSettingsCommand(int firstSlot)
{
    CZELNADoc* document = m_pCaptureDoc;
    wxString title;
    if (document != nullptr)
        title = document->GetUserReadableName();
    bool reset = false;
    if (!RunCaptureSettingsSheet(firstSlot, title, &reset))
        return;
    const CAPTURE_FILTER_PROFILE* profile = m_CaptureFilters.GetWorking();
    if (document == nullptr || !document->IsLiveCaptureDocument()) {
        m_Engine.SetCaptureProfile(profile);
        return;
    }
    document->SetCaptureProfile(profile);
    if (reset) {
        m_Engine.ResetCaptureStatistics();
        document->ResetViews();
    }
}

void CZELNAApp::StatisticsFiltersCommand(int firstPage)
{
    if (MainFrame() == nullptr)
        return;
    CStatisticsFiltersSheet sheet(MainFrame(), m_StatisticsFilters, firstPage);
    if (sheet.ShowModal() != wxID_OK)
        return;
    m_Engine.SetStatisticsFilter(m_StatisticsFilters.GetWorking());
    if (!sheet.NeedsStatisticsReset() || m_pGlobalDoc == nullptr)
        return;
    // The statistics count other traffic now: the network statistics window starts afresh.
    if (wxWindow* frame = m_pGlobalDoc->GetFirstFrame()) {
        wxCommandEvent reset(wxEVT_MENU, ToWxId(ID_RESET_WINDOW_CONTENTS));
        reset.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(reset);
    }
}

BOOL CZELNAApp::MakeCaptureFilter(const CAPTURE_ITEM& item)
{
    if (m_Engine.GetCaptureState() != CAPTURE_STATE_IDLE || !MakeProfileFromItem(item))
        return FALSE;
    CCaptureSettingsSheetModel::SetLastFilterPage(CCaptureSettingsSheetModel::PAGE_ADDRESSES);
    StartCaptureCommand(FALSE);
    return TRUE;
}

void CZELNAApp::CaptureWizardCommand()
{
    if (MainFrame() == nullptr || m_Engine.GetCaptureState() != CAPTURE_STATE_IDLE)
        return;
    {
        CCaptureWizardSheet wizard(MainFrame(), m_WizardSettings, static_cast<DWORD>(GetDefaultBufferSize()),
                                   ViewServices());
        const bool finished = wizard.Run();
        if (!finished)
            return;
        m_WizardSettings = wizard.GetSettings();
    }
    if (!m_CaptureFilters.MakeFromWizard(m_WizardSettings, &m_QuickFilter))
        return;
    // A name given here keeps the wizard's profile; without one it stays the default profile.
    CSaveProfileDialog<CCaptureFilterProfiles> save(MainFrame(), m_CaptureFilters, [this](const std::string& name) {
        return m_CaptureFilters.SaveAs(name.c_str(), m_QuickFilter);
    });
    save.ShowModal();
    StartFilteredCapture(&m_QuickFilter);
}

void CZELNAApp::DisplayOptionsCommand()
{
    if (MainFrame() == nullptr)
        return;
    CDisplayOptionsSheet sheet(MainFrame(), m_ProtocolStyles);
    if (sheet.ShowModal() != wxID_OK)
        return;
    sheet.Page()->Commit(m_ProtocolStyles);
    m_ProtocolStyles.SaveProtocolStyles();
    NotifyStylesChanged();
}

void CZELNAApp::NotifyStylesChanged()
{
    std::vector<CZELNADoc*> documents = CaptureDocuments();
    if (m_pGlobalDoc != nullptr)
        documents.push_back(m_pGlobalDoc);
    for (CZELNADoc* document : documents)
        document->Notify(DocumentChange::Styles);
}

BOOL CZELNAApp::QuickCapture(const CAPTURE_ITEM& item)
{
    if (m_Engine.GetCaptureState() != CAPTURE_STATE_IDLE || !MakeProfileFromItem(item))
        return FALSE;
    return StartFilteredCapture(m_CaptureFilters.GetWorking());
}

// The row's filter becomes the default and working capture profile.
bool CZELNAApp::MakeProfileFromItem(const CAPTURE_ITEM& item)
{
    // The port definitions say which service a row's port pair belongs to.
    class CPortMatcher : public IServiceMatcher {
    public:
        explicit CPortMatcher(const CPortDefinitions& ports) : m_Ports(ports) {}
        BOOL MatchService(UINT portA, UINT portB, int ipProtocol, int service) const override
        {
            return m_Ports.MatchService(portA, portB, ipProtocol, service);
        }

    private:
        const CPortDefinitions& m_Ports;
    };
    const CPortMatcher ports(m_PortDefinitions);
    auto profile = std::make_unique<CAPTURE_FILTER_PROFILE>();
    return m_CaptureFilters.MakeFromItem(ports, item, profile.get()) != FALSE;
}

BOOL CZELNAApp::StartFilteredCapture(const CAPTURE_FILTER_PROFILE* profile)
{
    m_Engine.SetCaptureProfile(m_CaptureFilters.GetWorking());
    if (!OpenCaptureFileFirst())
        return FALSE;
    CZELNADoc* document = StartCaptureInNewDocument();
    if (document == nullptr) {
        m_Engine.CloseUnusedCaptureFile();
        return FALSE;
    }
    document->SetCaptureTitle(CAPTURE_RUNNING_TITLE);
    const BOOL minimise = m_Settings.MinimizeStatisticsWindow == 1 || (profile != nullptr && profile->Buffer.Minimise == 1);
    ApplyCaptureWindowFlags(profile != nullptr ? *profile : *m_CaptureFilters.GetWorking(), minimise);
    return TRUE;
}

void CZELNAApp::ApplyCaptureWindowFlags(const CAPTURE_FILTER_PROFILE& profile, BOOL minimise)
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr)
        return;
    if (minimise == 1)
        frame->Iconize(true);
    frame->SetStayOnTop(profile.Buffer.Topmost != 0);
}

void CZELNAApp::StopCaptureCommand()
{
    m_Engine.StopCapture();
    if (m_pCaptureDoc == nullptr)
        return;
    m_pCaptureDoc->OnStopCapture();
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || m_pCaptureDoc->GetFirstView() == nullptr)
        return;
    if (m_Settings.MinimizeStatisticsWindow == 1 || m_CaptureFilters.GetWorking()->Buffer.Minimise == 1)
        frame->Iconize(false);
    frame->SetStayOnTop(false);
}

void CZELNAApp::PauseCaptureCommand()
{
    if (m_pCaptureDoc == nullptr)
        return;
    if (m_Engine.GetCaptureState() == CAPTURE_STATE_PAUSED) {
        // Frames hidden while the capture was paused show again with the frames that follow.
        m_pCaptureDoc->GetPacketIndex().UnhideAll();
        m_Engine.ResumeCapture();
    } else {
        m_Engine.PauseCapture();
    }
    m_pCaptureDoc->SetCaptureState(m_Engine.GetCaptureState());
    if (MainFrame() != nullptr)
        MainFrame()->UpdateCaptureState();
}

void CZELNAApp::ToggleDisableLoopback()
{
    m_Settings.DisableLoopback = m_Settings.DisableLoopback == 1 ? 0 : 1;
    m_Engine.SetDisableLoopback(m_Settings.DisableLoopback);
}

void CZELNAApp::RememberFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        m_LastFolder = path.substr(0, slash + 1);
}

void CZELNAApp::FileOpenCommand()
{
    CFileDialogEx dialog(true, "ZCF", wxEmptyString, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, kOpenFilter, MainFrame());
    if (!m_LastFolder.empty())
        dialog.SetInitialFolder(wxString::FromUTF8(m_LastFolder));
    dialog.SetOfnFilterIndex(m_OpenFilterIndex);
    if (dialog.DoModal() != wxID_OK)
        return;
    m_OpenFilterIndex = dialog.GetOfnFilterIndex();
    OpenDocumentFile(dialog.GetPathName().utf8_string());
}

void CZELNAApp::ShowRecentFiles()
{
    CRecentFileHistory* recent = m_DocManager->RecentFiles();
    recent->LoadFrom(m_Store);
    wxMenu* fileMenu = nullptr;
    if (MainFrame() != nullptr && MainFrame()->GetMenuBar() != nullptr &&
        MainFrame()->GetMenuBar()->FindItem(ToWxId(ID_APP_EXIT), &fileMenu) != nullptr)
        recent->ShowInMenu(fileMenu, ToWxId(ID_APP_EXIT), MainFrame());
}

void CZELNAApp::OpenRecentFile(size_t index)
{
    CRecentFileHistory* recent = m_DocManager->RecentFiles();
    if (index >= recent->GetCount())
        return;
    const wxString path = recent->GetHistoryFile(index);
    if (!wxFileName::FileExists(path)) {
        recent->RemoveFileFromHistory(index);
        wxMessageBox(wxString::Format(RECENT_FILE_MISSING_TEXT, path), APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION,
                     MainFrame());
        return;
    }
    OpenDocumentFile(path.utf8_string());
}

// A drop while a capture runs is ignored, as File Open is not offered then.
void CZELNAApp::OpenDroppedFiles(const wxArrayString& paths)
{
    for (const wxString& path : paths) {
        if (m_Engine.GetCaptureState() != CAPTURE_STATE_IDLE)
            return;
        OpenDocumentFile(path.utf8_string());
    }
}

void CZELNAApp::OnDropFiles(wxDropFilesEvent& event)
{
    wxArrayString paths;
    const wxString* files = event.GetFiles();
    for (int index = 0; index < event.GetNumberOfFiles(); ++index)
        paths.Add(files[index]);
    // The files open after the drop is over, so the source of the drop is not kept waiting.
    CallAfter([this, paths] { OpenDroppedFiles(paths); });
}

// The desktop learns the type from files in the user's data folder. Each start writes only what is
// missing or older than the program file, so a newer registration (a later version's, or one the
// user edited) stays; the desktop's type database is rebuilt when the type was written.
void CZELNAApp::RegisterShellFileTypes(BOOL compat)
{
    const std::string program = wxStandardPaths::Get().GetExecutablePath().utf8_string();
    const std::string dataHome = GetUserDataHome();
    const CAPTURE_TYPE_REGISTRATION written = RegisterCaptureFileTypeAtStart(dataHome, program, compat);
    if (!written.MimePackage)
        return;
    gchar* tool = g_find_program_in_path("update-mime-database");
    if (tool == nullptr)
        return;
    const std::string mimeFolder = dataHome + "/mime";
    gchar* arguments[] = {tool, const_cast<gchar*>(mimeFolder.c_str()), nullptr};
    const auto quiet = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    g_spawn_async(nullptr, arguments, nullptr, quiet, nullptr, nullptr, nullptr, nullptr);
    g_free(tool);
}

// The document manager answers the stock file commands before any window does. New, Open and Save
// As are the application's and the capture document's; printing belongs to the views and stays
// disabled until a view that can print exists.
void CZELNAApp::BindDocumentCommands()
{
    m_DocManager->Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileNew(); }, wxID_NEW);
    m_DocManager->Bind(wxEVT_MENU, [this](wxCommandEvent&) { FileOpenCommand(); }, wxID_OPEN);
    m_DocManager->Bind(wxEVT_UPDATE_UI,
                       [this](wxUpdateUIEvent& event) {
                           event.Enable(m_Engine.GetCaptureState() == CAPTURE_STATE_IDLE);
                       },
                       wxID_OPEN);
    m_DocManager->Bind(wxEVT_MENU,
                       [this](wxCommandEvent&) {
                           if (auto* document = dynamic_cast<CZELNADoc*>(m_DocManager->GetCurrentDocument()))
                               document->SaveAsCommand();
                       },
                       wxID_SAVEAS);
    m_DocManager->Bind(wxEVT_UPDATE_UI,
                       [this](wxUpdateUIEvent& event) {
                           auto* document = dynamic_cast<CZELNADoc*>(m_DocManager->GetCurrentDocument());
                           event.Enable(document != nullptr &&
                                        CanSaveAs(m_Engine.GetCaptureState(), document->IsGlobalSummaryDocument() != FALSE,
                                                  document->GetPacketIndex().GetCount()));
                       },
                       wxID_SAVEAS);
    m_DocManager->Bind(wxEVT_MENU,
                       [this](wxCommandEvent&) {
                           if (auto* document = dynamic_cast<CZELNADoc*>(m_DocManager->GetCurrentDocument()))
                               document->SaveAsZipCommand();
                       },
                       ToWxId(ID_FILE_SAVE_AS_ZIP));
    m_DocManager->Bind(wxEVT_UPDATE_UI,
                       [this](wxUpdateUIEvent& event) {
                           auto* document = dynamic_cast<CZELNADoc*>(m_DocManager->GetCurrentDocument());
                           event.Enable(document != nullptr &&
                                        CanSaveAsZip(m_Engine.GetCaptureState(),
                                                     document->IsGlobalSummaryDocument() != FALSE,
                                                     document->GetPacketIndex().GetCount()));
                       },
                       ToWxId(ID_FILE_SAVE_AS_ZIP));
    m_DocManager->Bind(wxEVT_MENU,
                       [this](wxCommandEvent& event) { OpenRecentFile(static_cast<size_t>(event.GetId() - wxID_FILE1)); },
                       wxID_FILE1, wxID_FILE1 + RECENT_FILE_COUNT - 1);
    m_DocManager->Bind(wxEVT_UPDATE_UI,
                       [this](wxUpdateUIEvent& event) {
                           event.Enable(m_Engine.GetCaptureState() == CAPTURE_STATE_IDLE);
                       },
                       wxID_FILE1, wxID_FILE1 + RECENT_FILE_COUNT - 1);
    for (int id : {wxID_SAVE, wxID_REVERT}) {
        m_DocManager->Bind(wxEVT_MENU, [](wxCommandEvent&) {}, id);
        m_DocManager->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
    }
    // Print and preview reach here when the active window's view has nothing of its own to run
    // for them: the window's document view then makes the printout of its current pane.
    for (int id : {wxID_PRINT, wxID_PREVIEW}) {
        m_DocManager->Bind(wxEVT_MENU,
                           [this](wxCommandEvent& event) {
                               wxView* view = m_DocManager->GetCurrentView();
                               if (view == nullptr)
                                   return;
                               RunPrintCommand(view->GetFrame(), [view] { return view->OnCreatePrintout(); },
                                               event.GetId() == wxID_PREVIEW);
                           },
                           id);
        m_DocManager->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
    }
    // Close is for capture windows: the network statistics window refuses to close.
    m_DocManager->Bind(wxEVT_UPDATE_UI,
                       [this](wxUpdateUIEvent& event) {
                           auto* document = dynamic_cast<CZELNADoc*>(m_DocManager->GetCurrentDocument());
                           event.Enable(document != nullptr && document->IsGlobalSummaryDocument() == FALSE);
                       },
                       wxID_CLOSE);
    m_DocManager->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowPrintSetup(MainFrame()); }, wxID_PRINT_SETUP);
    m_DocManager->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, wxID_PRINT_SETUP);
}
