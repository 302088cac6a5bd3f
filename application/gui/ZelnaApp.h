#pragma once
// The application object: owns every long-lived service (engine, names database, port definitions,
// filter profile stores, formatter, settings, protocol styles), starts them in a fixed order and
// saves their files at exit.
#include <memory>
#include <string>

#include <wx/app.h>

#include "CaptureEngine.h"
#include "CaptureFilterProfiles.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "PortDefinitions.h"
#include "StatisticsFilterProfiles.h"

class CMainFrame;
class wxDocManager;

// The engine as the application runs it: DNS answers seen on the wire go to the names database.
class CAppCaptureEngine : public CCaptureEngine {
public:
    explicit CAppCaptureEngine(CNetworkNames& names) : m_Names(names) {}
    int OnDnsPacket(int etherType, const BYTE* payload, UINT payloadLength, ULONGLONG timestamp) override;

private:
    CNetworkNames& m_Names;
};

class CZELNAApp : public wxApp {
public:
    CZELNAApp();
    ~CZELNAApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The start-up sequence; false ends the program (a second instance ends here too).
    bool InitInstance();
    // The exit sequence: saves every data file and the settings unless this is a second instance.
    void ExitInstance();

    void StartNetworkStatistics();
    void StopNetworkStatistics();
    // Opens the adapter by its interface name and remembers it; false with the reason shown.
    bool OpenRememberedAdapter();
    // Opens the adapter just chosen (m_AdapterServiceName), keeps the choice for the next start and
    // runs the network statistics; false with the engine's reason, and then no engine runs.
    bool OpenSelectedAdapter(std::string* errorText);
    // Keeps m_AdapterServiceName and m_AdapterDescription for the next start.
    void RememberAdapter();

    CAppCaptureEngine& Engine() { return m_Engine; }
    CNetworkNames& NetworkNames() { return m_NetworkNames; }
    CPortDefinitions& PortDefinitions() { return m_PortDefinitions; }
    CCaptureFilterProfiles& CaptureFilters() { return m_CaptureFilters; }
    CStatisticsFilterProfiles& StatisticsFilters() { return m_StatisticsFilters; }
    CLocaleFormatter& Formatter() { return m_Formatter; }
    CMainFrame* MainFrame() const { return m_MainFrame; }

    std::string m_AdapterServiceName;
    std::string m_AdapterDescription;
    BOOL m_SecondInstance = FALSE;
    BOOL m_bContinueClosing = FALSE;
    BOOL m_bMainFrameClosing = FALSE;
    BOOL m_NoAdapter = TRUE;
    BOOL m_TutorialFound = FALSE;

private:
    CNetworkNames m_NetworkNames;
    CAppCaptureEngine m_Engine;
    CPortDefinitions m_PortDefinitions;
    CCaptureFilterProfiles m_CaptureFilters;
    CStatisticsFilterProfiles m_StatisticsFilters;
    CCaptureFilterProfiles m_SelectionFilters;
    CLocaleFormatter m_Formatter;
    std::unique_ptr<wxDocManager> m_DocManager;
    CMainFrame* m_MainFrame = nullptr;
    bool m_Started = false;
};

wxDECLARE_APP(CZELNAApp);

// The one application object, as every window reaches it.
inline CZELNAApp& theApp()
{
    return wxGetApp();
}

// Set by the main frame before it stops the engine; refreshing views stop at once.
extern BOOL g_bApplicationClosing;
