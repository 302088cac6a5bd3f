#pragma once
// The "Properties" docking pane: a notebook with the "Network" tab (the engine's network-wide
// counters) and the "Capture" tab (one capture document's statistics). The program points the
// "Capture" tab at a document when a capture window becomes active or a file was loaded, has it start
// over when a capture starts, and takes the document away when it closes.
#include <wx/notebook.h>
#include <wx/panel.h>

#include "CounterGridView.h"

class CCaptureDocument;
class CCaptureStatisticsView;
class CNetworkStatisticsView;

constexpr int PROPERTIES_TAB_NETWORK = 0;
constexpr int PROPERTIES_TAB_CAPTURE = 1;

class CNetworkStatisticsBar : public wxPanel {
public:
    CNetworkStatisticsBar(wxWindow* parent, wxWindowID id, const PROPERTIES_CONTEXT& context);

    CNetworkStatisticsView* NetworkView() const { return m_Network; }
    CCaptureStatisticsView* CaptureView() const { return m_Capture; }
    wxNotebook* TabView() const { return m_Tabs; }
    // The width that shows either tab's labels, packets, bytes and utilisation whole.
    int WantedWidth() const;

    // The "Capture" tab starts over with its document (a capture started or was reset).
    void ResetCaptureTab();
    // The "Capture" tab shows document and comes to the front.
    void ShowCaptureStatistics(CCaptureDocument* document);
    // A closing document: the "Capture" tab empties when it shows it, else nothing changes.
    void DetachCaptureStatistics(CCaptureDocument* document);
    void SetActiveTab(int tab);

private:
    wxNotebook* m_Tabs = nullptr;
    CNetworkStatisticsView* m_Network = nullptr;
    CCaptureStatisticsView* m_Capture = nullptr;
};
