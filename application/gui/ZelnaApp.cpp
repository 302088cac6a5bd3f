#include "ZelnaApp.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "ApplicationInfo.h"
#include "CommandIdMap.h"
#include "MainFrame.h"
#include "WindowMessages.h"

BOOL g_bApplicationClosing = FALSE;

namespace {

constexpr UINT kCmdSelectAdapter = 32860;

}  // namespace

int CAppCaptureEngine::OnDnsPacket(int etherType, const BYTE* payload, UINT payloadLength, ULONGLONG timestamp)
{
    return m_Names.QueueDnsPacket(etherType, payload, payloadLength, timestamp);
}

CZELNAApp::CZELNAApp() : m_Engine(m_NetworkNames)
{
    SetAppName("zelna");
    SetAppDisplayName(APPLICATION_TITLE);
}

CZELNAApp::~CZELNAApp() = default;

bool CZELNAApp::OnInit()
{
    return InitInstance();
}

int CZELNAApp::OnExit()
{
    ExitInstance();
    return wxApp::OnExit();
}

bool CZELNAApp::InitInstance()
{
    m_CaptureFilters.Load();
    m_StatisticsFilters.Load();
    m_SelectionFilters.Load();
    m_PortDefinitions.Load();
    m_Engine.SetPortDefinitions(&m_PortDefinitions);
    m_Engine.SetStatisticsFilter(m_StatisticsFilters.GetWorking());
    m_NetworkNames.Start();

    m_DocManager = std::make_unique<wxDocManager>();
    m_MainFrame = new CMainFrame(m_DocManager.get());
    SetTopWindow(m_MainFrame);
    m_Started = true;

    m_NoAdapter = TRUE;
    if (!m_AdapterServiceName.empty() && OpenRememberedAdapter())
        m_NoAdapter = FALSE;
    m_MainFrame->Show();

    if (!m_CaptureFilters.IsCurrentFile())
        m_MainFrame->MessageTarget().PostMessage(QRX_WM_OLD_FILTERS_WARNING, 0, 0);
    if (m_NoAdapter) {
        wxCommandEvent select(wxEVT_MENU, ToWxId(kCmdSelectAdapter));
        wxQueueEvent(m_MainFrame, select.Clone());
    } else {
        StartNetworkStatistics();
    }
    return true;
}

void CZELNAApp::ExitInstance()
{
    if (!m_Started || m_SecondInstance)
        return;
    m_Started = false;
    m_NetworkNames.Stop();
    m_PortDefinitions.Save();
    m_StatisticsFilters.Save();
    m_CaptureFilters.Save();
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
    RememberAdapter();
    StartNetworkStatistics();
    return true;
}

void CZELNAApp::RememberAdapter()
{
    // The key "Network Adapter" of the settings store, values "ServiceName" and "Description" (text),
    // from which the next start opens the adapter. Until the store is kept between runs the choice
    // lasts for this run only, in the two members.
}

void CZELNAApp::StartNetworkStatistics()
{
    m_Engine.LoadHistory();
    m_Engine.StartEngine(FALSE);
}

void CZELNAApp::StopNetworkStatistics()
{
    m_Engine.CloseAdapter();
    m_Engine.SaveHistory();
}
