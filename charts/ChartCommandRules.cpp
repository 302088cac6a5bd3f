#include "ChartCommandRules.h"

#include "CommandIds.h"

namespace {

bool HasPoints(const CHART_VIEW_STATE& state)
{
    return state.HasPoints;
}
bool Exportable(const CHART_VIEW_STATE& state)
{
    return state.Exportable;
}
bool Paused(const CHART_VIEW_STATE& state)
{
    return state.Paused;
}
bool DataViewer(const CHART_VIEW_STATE& state)
{
    return state.DataViewer;
}
bool Interlaced(const CHART_VIEW_STATE& state)
{
    return state.Interlaced;
}
bool FiltersAvailable(const CHART_VIEW_STATE& state)
{
    return state.FiltersAvailable;
}
bool HelpAvailable(const CHART_VIEW_STATE& state)
{
    return state.HelpAvailable;
}
bool ChosenProtocols(const CHART_VIEW_STATE& state)
{
    return state.ChosenProtocols;
}
bool Scrolls(const CHART_VIEW_STATE& state)
{
    return state.Scrolls;
}

const COMMAND_RULE<CHART_VIEW_STATE> kRules[] = {
    {ID_STATISTICS_FILTERS, &FiltersAvailable},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, &Exportable},
    {ID_SAVE_VIEW_AS_XML, &Exportable},
    {ID_SAVE_VIEW_AS_BITMAP, &HasPoints},
    {ID_FILE_PRINT, &HasPoints},
    {ID_EDIT_COPY, &HasPoints},
    {ID_PAUSE_ACTIVE_VIEW, &Always<CHART_VIEW_STATE>, &Paused},
    {ID_SCROLL_CHART_TO_START, &Scrolls},
    {ID_SCROLL_CHART_PAGE_BACK, &Scrolls},
    {ID_SCROLL_CHART_PAGE_FORWARD, &Scrolls},
    {ID_SCROLL_CHART_TO_END, &Scrolls},
    {ID_CHART_DATA_VIEWER, &Always<CHART_VIEW_STATE>, &DataViewer},
    {ID_INTERLACED_Y_AXIS, &Always<CHART_VIEW_STATE>, &Interlaced},
    {ID_HELP, &HelpAvailable},
    {ID_CUSTOM_CHART_SETTINGS, &ChosenProtocols},
};

constexpr UINT kButtons[] = {
    ID_STATISTICS_FILTERS, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_XML, ID_SAVE_VIEW_AS_BITMAP,
    ID_FILE_PRINT, 0, ID_EDIT_COPY, 0, ID_PAUSE_ACTIVE_VIEW, 0, ID_SCROLL_CHART_TO_START,
    ID_SCROLL_CHART_PAGE_BACK, ID_SCROLL_CHART_PAGE_FORWARD, ID_SCROLL_CHART_TO_END, 0, ID_CHART_DATA_VIEWER,
    ID_INTERLACED_Y_AXIS,
};

constexpr UINT kMenu[] = {
    ID_STATISTICS_FILTERS, 0, ID_PAUSE_ACTIVE_VIEW, 0, ID_SCROLL_CHART_TO_START, ID_SCROLL_CHART_PAGE_BACK,
    ID_SCROLL_CHART_PAGE_FORWARD, ID_SCROLL_CHART_TO_END, 0, ID_CHART_DATA_VIEWER, ID_INTERLACED_Y_AXIS, 0,
    ID_EDIT_COPY, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_XML, ID_SAVE_VIEW_AS_BITMAP, 0, ID_FILE_PRINT,
};

}  // namespace

std::span<const COMMAND_RULE<CHART_VIEW_STATE>> ChartCommandRules()
{
    return kRules;
}

std::span<const UINT> ChartToolBarButtons()
{
    return kButtons;
}

void BuildChartContextMenu(bool withFilters, CContextMenu* menu, bool withProtocolSettings)
{
    if (withProtocolSettings) {
        menu->AddMenuCommand(ID_CUSTOM_CHART_SETTINGS);
        menu->AddMenuSeparator();
    }
    std::span<const UINT> items(kMenu);
    if (!withFilters)
        items = items.subspan(2);
    for (UINT command : items)
        if (command == 0)
            menu->AddMenuSeparator();
        else
            menu->AddMenuCommand(command);
}
