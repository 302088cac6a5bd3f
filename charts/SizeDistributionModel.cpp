#include "SizeDistributionModel.h"

#include <algorithm>

#include "ChartSettings.h"
#include "CommandIds.h"
#include "ContextMenu.h"

namespace {

constexpr SIZE_CLASS_ROW kClasses[SIZE_CLASS_COUNT] = {
    {"0-64", SLOT_SIZE_0_64},         {"65-127", SLOT_SIZE_65_127},       {"128-255", SLOT_SIZE_128_255},
    {"256-511", SLOT_SIZE_256_511},   {"512-1023", SLOT_SIZE_512_1023},   {"1024-1517", SLOT_SIZE_1024_1517},
    {"Oversize", SLOT_OVERSIZE},
};

// The horizontal form swaps the titles: the control shows the category title under the counts.
constexpr SIZE_CHART_FORM kForms[] = {
    {SIZE_CHART_PIE, ID_CHART_PIE, ChartGallery::Pie, "", ""},
    {SIZE_CHART_VERTICAL_BARS, ID_CHART_VERTICAL_BARS, ChartGallery::Bars, "Size Categories", "Packets Seen"},
    {SIZE_CHART_HORIZONTAL_BARS, ID_CHART_HORIZONTAL_BARS, ChartGallery::HorizontalBars, "Packets Seen",
     "Size Categories"},
};

constexpr UINT kButtons[] = {
    ID_STATISTICS_FILTERS, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_XML, ID_SAVE_VIEW_AS_BITMAP,
    ID_FILE_PRINT, 0, ID_EDIT_COPY, 0, ID_PAUSE_ACTIVE_VIEW, 0, ID_CHART_PIE, ID_CHART_VERTICAL_BARS,
    ID_CHART_HORIZONTAL_BARS, 0, ID_CHART_DATA_VIEWER, ID_INTERLACED_Y_AXIS,
};

constexpr UINT kMenuTail[] = {
    ID_CHART_DATA_VIEWER, ID_INTERLACED_Y_AXIS, 0, ID_EDIT_COPY, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED,
    ID_SAVE_VIEW_AS_XML, ID_SAVE_VIEW_AS_BITMAP, 0, ID_FILE_PRINT,
};

constexpr CHART_COLOUR kBarColour{0, 102, 204};

}  // namespace

std::span<const SIZE_CLASS_ROW> SizeClassRows()
{
    return kClasses;
}

const SIZE_CHART_FORM* SizeChartFormOf(DWORD format)
{
    for (const SIZE_CHART_FORM& form : kForms)
        if (form.Format == format)
            return &form;
    return nullptr;
}

const SIZE_CHART_FORM* SizeChartFormOfCommand(UINT command)
{
    for (const SIZE_CHART_FORM& form : kForms)
        if (form.Command == command)
            return &form;
    return nullptr;
}

std::span<const UINT> SizeChartToolBarButtons()
{
    return kButtons;
}

void BuildSizeChartContextMenu(bool globalSummary, CContextMenu* menu)
{
    if (globalSummary) {
        menu->AddMenuCommand(ID_STATISTICS_FILTERS);
        menu->AddMenuSeparator();
    }
    for (const SIZE_CHART_FORM& form : kForms)
        menu->AddMenuCommand(form.Command);
    menu->AddMenuSeparator();
    if (globalSummary) {
        menu->AddMenuCommand(ID_PAUSE_ACTIVE_VIEW);
        menu->AddMenuSeparator();
    }
    for (UINT command : kMenuTail)
        if (command == 0)
            menu->AddMenuSeparator();
        else
            menu->AddMenuCommand(command);
}

CSizeDistributionModel::CSizeDistributionModel(CChartData& chart, DWORD& format) : m_Chart(chart), m_Format(format)
{
}

void CSizeDistributionModel::SetupChart(const CHART_SETTINGS& settings)
{
    m_Chart.ValueAxis().Format = MakeNumberPicture("#,##0", 0);
    m_Chart.CategoryAxis().Format = MakeNumberPicture("#,##0", 0);
    m_Chart.SetLabelStep(1);
    m_Chart.SetFitPoints(true);
    if (const SIZE_CHART_FORM* form = SizeChartFormOf(m_Format))
        ApplyForm(*form);
    m_Chart.ShowDataViewer(settings.DataViewer != 0);
    m_Chart.SetValueAxisInterlaced(settings.InterlacedValueAxis != 0);
}

void CSizeDistributionModel::ApplyForm(const SIZE_CHART_FORM& form)
{
    m_Chart.SetGallery(form.Gallery);
    for (int series = 0; series < m_Chart.GetSeriesCount(); ++series)
        m_Chart.Series(series).Gallery = form.Gallery;
    m_Chart.CategoryAxis().Title = form.CategoryTitle;
    m_Chart.ValueAxis().Title = form.ValueTitle;
}

bool CSizeDistributionModel::ChooseForm(UINT command)
{
    const SIZE_CHART_FORM* form = SizeChartFormOfCommand(command);
    if (form == nullptr)
        return false;
    m_Format = form->Format;
    ApplyForm(*form);
    return true;
}

bool CSizeDistributionModel::IsFormChecked(UINT command) const
{
    const SIZE_CHART_FORM* form = SizeChartFormOfCommand(command);
    return form != nullptr && form->Format == m_Format;
}

void CSizeDistributionModel::Refresh(const NETWORK_STATISTICS& statistics, bool paused)
{
    if (paused)
        return;
    double largest = 0;
    for (const SIZE_CLASS_ROW& row : kClasses)
        largest = std::max(largest, statistics.Slots[row.Slot].Packets);
    m_AxisMaximum = largest;
    m_Chart.ValueAxis().FixedMaximum = largest;
    m_Chart.ValueAxis().FixedStep = 0;
    m_Chart.OpenValues(1, SIZE_CLASS_COUNT);
    CHART_SERIES& series = m_Chart.Series(0);
    series.Colour = kBarColour;
    series.Gallery = m_Chart.GetGallery();
    int point = 0;
    for (const SIZE_CLASS_ROW& row : kClasses) {
        m_Chart.SetLabel(point, row.Label);
        m_Chart.SetValue(0, point, statistics.Slots[row.Slot].Packets);
        ++point;
    }
    m_Chart.Touch();
}

void CSizeDistributionModel::Reset()
{
    m_Chart.Clear();
    m_AxisMaximum = 0;
}
