#pragma once
// The base of every chart view: a toolbar over the chart control, the chart's data, and the
// commands every chart has (exports of the points as text and XML, the picture as an image file,
// on the clipboard and printed, pause, scrolling, the data grid and the interlaced value axis) with
// its context menu. A derived view fills the data and says what its pause, reset and resume do.
#include <span>

#include <wx/bitmap.h>

#include "ChartCommandRules.h"
#include "ChartData.h"
#include "ViewCommands.h"
#include "ViewEx.h"

class CCaptureDocument;
class CChartCtrl;
class CViewToolBar;
struct CHART_SETTINGS;

// What a chart view's commands need of the chart it shows.
struct CHART_VIEW_LOOK {
    CHART_SETTINGS* Settings = nullptr;  // the options record of its kind, in the settings block
    const char* TextFormat = "%.3f";
    const char* XmlFormat = "%.3f";
    bool FiltersInContextMenu = true;
    bool LayoutScrollsToEnd = true;
    bool ChosenProtocols = false;  // "Custom Chart Settings..." edits what the chart shows
    // A chart without a time axis: no scrolling commands, and its exports need any point rather
    // than a labelled last one.
    bool OverTime = true;
    int ToolBarId = 329;
    std::span<const UINT> ToolBarButtons;  // empty: the time charts' toolbar
};

// The options record of a chart kind (CHART_* of the settings block), or nullptr without settings.
CHART_SETTINGS* ChartSettingsOf(CCaptureDocument* document, int chart);
// The look of a chart without a time axis (bandwidth by IP, frame sizes): its options record, one
// number format for both exports, and a toolbar of its own.
CHART_VIEW_LOOK DistributionChartLook(CCaptureDocument* document, int chart, const char* format, int toolBarId,
                                      std::span<const UINT> buttons);

class CChartView : public CViewEx {
public:
    CChartView(wxWindow* parent, CCaptureDocument* document, const CHART_VIEW_LOOK& look);
    ~CChartView() override;

    CChartData& Data() { return m_Data; }
    const CChartData& Data() const { return m_Data; }
    CChartCtrl* Chart() const { return m_Chart; }
    CViewToolBar* ToolBar() const { return m_ToolBar; }
    CCaptureDocument* Document() const { return m_Document; }

    void ScrollToStart() override;
    void ScrollToEnd() override;

    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;
    bool RunCommand(UINT command) override;

    // The text of the tab that holds the view (the XML root's name comes from it).
    wxString TabLabel() const;
    // The file exports without a dialog; false (after the message) when the file could not be written.
    bool ExportText(const std::string& path);
    bool ExportXml(const std::string& path);
    bool ExportImage(const std::string& path);
    // The chart in a bitmap of the window's size.
    wxBitmap ChartBitmap() const;

protected:
    // The options record changed: the derived view applies it (the base shows it on the chart).
    virtual void ApplySettings();
    // Pause Active View on a running view.
    virtual void Pause() { SetPaused(true); }
    // "Custom Chart Settings..." of a chart of chosen protocols.
    virtual void EditProtocolSelection() {}
    // The data changed: the control repaints.
    void ChartChanged();
    // The view (or a window in it) took the focus: what the status bar's count pane shows.
    virtual void ShowFocusStatus();
    const CHART_VIEW_LOOK& Look() const { return m_Look; }

private:
    static const VIEW_ACTION<CChartView> kActions[];
    const CViewCommandTable<CChartView, CHART_VIEW_STATE>& Commands() const;
    CHART_VIEW_STATE State() const;
    void BuildContextMenu() override;

    void SaveFile(UINT command);
    void Print(UINT command);
    void Copy(UINT command);
    void TogglePause(UINT command);
    void StatisticsFilters(UINT command);
    void Scroll(UINT command);
    void ToggleOption(UINT command);
    void EditSettings(UINT command);
    void ShowFailure(const std::string& path);

    CCaptureDocument* m_Document;
    CHART_VIEW_LOOK m_Look;
    CChartData m_Data;
    CViewToolBar* m_ToolBar = nullptr;
    CChartCtrl* m_Chart = nullptr;
};
