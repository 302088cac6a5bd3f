#pragma once
// The application object: owns every long-lived service (engine, names database, port definitions,
// filter profile stores, formatter, settings, protocol styles), starts them in a fixed order and
// saves their files at exit.
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/weakref.h>

#include "AppSettings.h"
#include "CaptureEngine.h"
#include "CaptureFilterProfiles.h"
#include "CommandStateThrottle.h"
#include "DocManagerEx.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "NetworkNamesLookup.h"
#include "PortDefinitions.h"
#include "ProtocolStyles.h"
#include "SettingsStore.h"
#include "SingleInstanceChannel.h"
#include "SleepWatcher.h"
#include "StatisticsFilterProfiles.h"
#include "ViewServices.h"

class CMainFrame;
class CZELNADoc;
class wxDocManager;
class wxDocTemplate;

// The engine as the application runs it: DNS answers seen on the wire go to the names database.
class CAppCaptureEngine : public CCaptureEngine {
public:
    explicit CAppCaptureEngine(CNetworkNames& names) : m_Names(names) {}
    int OnDnsPacket(int etherType, const BYTE* payload, UINT payloadLength, ULONGLONG timestamp) override;

private:
    CNetworkNames& m_Names;
};

// A filter store's current profile index, kept as a value of the "Settings" key.
class CStoredProfileIndex : public IProfileIndexSetting {
public:
    CStoredProfileIndex(CSettingsStore& store, const char* name) : m_Store(store), m_Name(name) {}
    bool Read(DWORD* value) override;
    void Write(DWORD value) override;

private:
    CSettingsStore& m_Store;
    const char* m_Name;
};

class CZELNAApp : public wxApp {
public:
    CZELNAApp();
    ~CZELNAApp() override;

    bool OnInit() override;
    int OnExit() override;
    // Every event passes here first: it tells the command states' throttle what happened.
    int FilterEvent(wxEvent& event) override;
    // An idle pass asks the menus' and toolbars' command states only when the throttle says so.
    bool ProcessIdle() override;

    // The start-up sequence; false ends the program (a second instance ends here too).
    bool InitInstance();
    // The exit sequence: saves every data file and the settings unless this is a second instance.
    void ExitInstance();

    void StartNetworkStatistics();
    void StopNetworkStatistics();
    // Opens the remembered adapter by its interface name; false with the reason shown.
    bool OpenRememberedAdapter();
    // Makes the adapter the remembered one ("Network Adapter"), written with the settings.
    void RememberAdapter(const std::string& serviceName, const std::string& description);
    // A capture file named on the command line or handed over by a later start.
    void OpenDocumentFile(const std::string& path);
    // Files dropped on the main window or a capture window: each opens as File Open opens it.
    void OpenDroppedFiles(const wxArrayString& paths);
    void OnDropFiles(wxDropFilesEvent& event);
    // Entry `index` of the recent-file list; a file that is gone leaves the list with a message.
    void OpenRecentFile(size_t index);
    // The wire speed text of the status bar, from the engine's link speed.
    void ShowLinkSpeed();

    // ---- Statistics and capture windows
    // Creates the global summary window ("Network Statistics"); it becomes m_pGlobalDoc.
    void OnFileNew();
    // The capture commands: a capture into a new window, or into the current one when reuse is set.
    void StartCaptureCommand(BOOL reuse);
    void StopCaptureCommand();
    void PauseCaptureCommand();
    void ToggleDisableLoopback();
    void FileOpenCommand();
    // A capture with the working capture profile in a new window; profile gives the window flags.
    BOOL StartFilteredCapture(const CAPTURE_FILTER_PROFILE* profile);
    // QuickCapture of a list row: with the engine idle, a capture in a new window filtered on the
    // row's traffic (the filter becomes the working capture profile).
    BOOL QuickCapture(const CAPTURE_ITEM& item);
    // "Make Capture Filter from Item": the row's filter becomes the working capture profile and the
    // capture settings sheet opens on its Addresses page; Start there starts the capture.
    BOOL MakeCaptureFilter(const CAPTURE_ITEM& item);
    // The capture settings sheet over the working capture profile, opening on page slot firstSlot
    // (-1: the page last confirmed). True when the user confirmed; resetWindowContents (may be null)
    // then tells the state of the sheet's "Reset Window Contents" box.
    bool RunCaptureSettingsSheet(int firstSlot, const wxString& captureWindowTitle, bool* resetWindowContents);
    // "Settings..." and its tab commands for the running capture: the sheet, then the working profile
    // to the capture and, when asked, the capture's statistics cleared.
    void CaptureSettingsCommand(int firstSlot);
    // "Network Statistics Filters...": the sheet, then the working filter to the engine and, when what
    // the statistics count changed, "Reset Window Contents" in the network statistics window.
    // The "Network Statistics Filters" sheet, opened on a page (STATISTICS_FILTERS_*_PAGE).
    void StatisticsFiltersCommand(int firstPage = STATISTICS_FILTERS_FIRST_PAGE);
    bool MakeProfileFromItem(const CAPTURE_ITEM& item);
    // "IP Capture Wizard...": the wizard over the answers of the last run; unless cancelled, its
    // profile becomes the default and working profile, may be saved under a name, and a capture
    // filtered by it starts in a new window.
    void CaptureWizardCommand();
    // "Display Options...": the protocol colours; on OK the live styles take the colours, PROTOCOL.STY
    // is written and every window draws its rows anew.
    void DisplayOptionsCommand();
    // Every open window hears that the protocol colours changed.
    void NotifyStylesChanged();
    // The documents of capture windows (live captures and loaded files), oldest first.
    std::vector<CZELNADoc*> CaptureDocuments() const;
    // The folder of a file just opened or saved, where the next file dialog starts.
    void RememberFolderOf(const std::string& path);
    // A document is closing: the application and the engine forget it.
    void OnDocumentClosing(CZELNADoc* document);
    CDocManagerEx* DocManager() const { return m_DocManager.get(); }
    // What every document hands its windows: the services above and the main frame's.
    VIEW_SERVICES ViewServices();
    // Each document tells its views what changed since the last notice (a capture's state changed).
    void CheckDocumentsForChanges();
    // One tick of the documents' statistics clock: of every document, or only of those that load.
    void ClockTick(bool loadingOnly = false);
    // Opens the adapter just chosen (m_AdapterServiceName), keeps the choice for the next start and
    // runs the network statistics; false with the engine's reason, and then no engine runs.
    bool OpenSelectedAdapter(std::string* errorText);

    CAppCaptureEngine& Engine() { return m_Engine; }
    CNetworkNames& NetworkNames() { return m_NetworkNames; }
    CPortDefinitions& PortDefinitions() { return m_PortDefinitions; }
    CCaptureFilterProfiles& CaptureFilters() { return m_CaptureFilters; }
    CStatisticsFilterProfiles& StatisticsFilters() { return m_StatisticsFilters; }
    CCaptureFilterProfiles& SelectionFilters() { return m_SelectionFilters; }
    CLocaleFormatter& Formatter() { return m_Formatter; }
    CProtocolStyles& ProtocolStyles() { return m_ProtocolStyles; }
    CSettingsStore& SettingsStore() { return m_Store; }
    // Null once the main window is gone.
    CMainFrame* MainFrame() const { return m_MainFrame.get(); }
    // The program was asked to end (a signal): dialogs are cancelled, long work stops, and the main
    // window closes as soon as nothing runs a loop of its own.
    void RequestEnd();
    bool EndRequested() const { return m_EndRequested; }
    // The path of the last capture file asked for; empty before any.
    const std::string& LastOpenRequest() const { return m_LastOpenRequest; }

    APP_SETTINGS m_Settings{};
    // The capture wizard's answers, kept for the whole run, and the profile it built last.
    CAPTURE_WIZARD_SETTINGS m_WizardSettings{};
    CAPTURE_FILTER_PROFILE m_QuickFilter{};
    NETWORK_NAME_SETTINGS m_NameSettings{};
    CUSTOM_CHART_SETTINGS m_CustomCharts[CUSTOM_CHART_COUNT]{};
    std::string m_AdapterServiceName;
    std::string m_AdapterDescription;
    BOOL m_SecondInstance = FALSE;
    BOOL m_bContinueClosing = FALSE;
    BOOL m_bMainFrameClosing = FALSE;
    BOOL m_NoAdapter = TRUE;
    BOOL m_TutorialFound = FALSE;
    wxDocTemplate* m_pGlobalTemplate = nullptr;
    wxDocTemplate* m_pCaptureTemplate = nullptr;
    CZELNADoc* m_pCaptureDoc = nullptr;
    CZELNADoc* m_pGlobalDoc = nullptr;
    DWORD m_OpenFilterIndex = 0;
    DWORD m_SaveFilterIndex = 0;
    std::string m_LastFolder;

private:
    static int CloseWhenFree(void* app);
    bool ClaimSingleInstance();
    void LoadDataFiles();
    void SaveDataFiles();
    void ReadRememberedAdapter();
    void HandleCommandLine();
    void OnInstanceRequest(const InstanceRequest& request);
    void CreateDocumentTemplates();
    // The document manager's own commands that this program runs itself, or not yet.
    void BindDocumentCommands();
    // The recent-file list from the settings store, shown in the File menu above Exit.
    void ShowRecentFiles();
    // The capture file type made known to the desktop, as far as not done before.
    void RegisterShellFileTypes(BOOL compat);
    // A new empty document of a capture window; null when the window cannot be made.
    CZELNADoc* NewCaptureDocument();
    CZELNADoc* ReusableCaptureDocument() const;
    void MakeCurrentCaptureDocument(CZELNADoc* document);
    CZELNADoc* StartCaptureInNewDocument();
    bool RestartCaptureInDocument(CZELNADoc* document, const CAPTURE_FILTER_PROFILE* profile);
    // What a capture start does to the main window while the capture runs, and undoes after it.
    void ApplyCaptureWindowFlags(const CAPTURE_FILTER_PROFILE& profile, BOOL minimise);
    void ShowCaptureFailure();
    // Creates the next capture's file ahead of its start; false (the user told which file and why)
    // when it cannot be created.
    bool OpenCaptureFileFirst();
    // For the program-at-rest benchmark only (bench/ProgramAtRest.sh): with ZELNA_BENCH_SCENE set, the
    // program puts itself into the state the benchmark measures once its window is up.
    void RunBenchScene(const std::string& scene);
    std::unique_ptr<wxDocTemplate> m_CaptureTemplateOwner;
    CCommandStateThrottle m_CommandStates;

    CSettingsStore m_Store;
    CStoredProfileIndex m_CaptureFilterIndex;
    CStoredProfileIndex m_StatisticsFilterIndex;
    CNetworkNames m_NetworkNames;
    CNetworkNamesLookup m_NameLookup{m_NetworkNames};
    CAppCaptureEngine m_Engine;
    CPortDefinitions m_PortDefinitions;
    CCaptureFilterProfiles m_CaptureFilters;
    CStatisticsFilterProfiles m_StatisticsFilters;
    CCaptureFilterProfiles m_SelectionFilters;
    CLocaleFormatter m_Formatter;
    CProtocolStyles m_ProtocolStyles;
    CSingleInstanceChannel m_Instance;
    CSleepWatcher m_SleepWatcher;
    std::unique_ptr<CDocManagerEx> m_DocManager;
    wxWeakRef<CMainFrame> m_MainFrame;
    std::string m_LastOpenRequest;
    bool m_Started = false;
    bool m_HandedOver = false;
    // The start-up sequence has run to its end: the main window may be closed.
    bool m_StartFinished = false;
    bool m_EndRequested = false;
    bool m_ClosePosted = false;
    unsigned m_EndSource = 0;            // the GLib timer of RequestEnd, 0 when none runs
    std::vector<unsigned> m_SignalSources;  // the GLib sources of the termination signals
};

wxDECLARE_APP(CZELNAApp);

// The one application object, as every window reaches it.
inline CZELNAApp& theApp()
{
    return wxGetApp();
}

// Set by the main frame before it stops the engine; refreshing views stop at once.
extern BOOL g_bApplicationClosing;
