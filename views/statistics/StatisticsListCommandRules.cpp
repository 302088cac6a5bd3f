#include "StatisticsListCommandRules.h"

#include "CommandIds.h"

namespace {

using STATE = STATISTICS_LIST_STATE;

constexpr int ENGINE_CAPTURING = 0;
constexpr int ENGINE_IDLE = 1;

bool HasRows(const STATE& s)
{
    return s.Rows >= 1;
}

bool TwoRows(const STATE& s)
{
    return s.Rows > 1;
}

bool HasCurrentRow(const STATE& s)
{
    return s.Rows >= 1 && s.Current >= 0;
}

// The rows of a running capture's own lists move under a printout or an export.
bool CanPrint(const STATE& s)
{
    return HasRows(s) && !(s.LiveCapture && s.CaptureState == ENGINE_CAPTURING);
}

bool CanExport(const STATE& s)
{
    return CanPrint(s);
}

// The filters sheet is the network-wide tables' and needs the program's sheet.
bool GlobalOnly(const STATE& s)
{
    return s.GlobalSummary && s.FiltersAvailable;
}

bool FiltersAvailable(const STATE& s)
{
    return s.FiltersAvailable;
}

// Sort Now leaves the port activity list alone: it sorts by its headings and its own schedule.
bool CanSortNow(const STATE& s)
{
    return TwoRows(s) && s.Kind != StatisticsListKind::PortActivity;
}

// The names dialog, the look-up and the ping tools are the program's.
bool CanLookUp(const STATE& s)
{
    return s.AddressTools;
}

bool CanName(const STATE& s)
{
    return s.AddressTools && HasRows(s);
}

bool CanPing(const STATE& s)
{
    return s.AddressTools && HasCurrentRow(s);
}

// A conversation's stream is followed through the frames a capture window holds, from its current row.
bool CanFollowStream(const STATE& s)
{
    return !s.GlobalSummary && HasCurrentRow(s);
}

// A new capture starts only while the engine is idle.
bool CanCaptureFromRow(const STATE& s)
{
    return s.CaptureState == ENGINE_IDLE && HasRows(s);
}

constexpr COMMAND_RULE<STATE> NODE_RULES[] = {
    {ID_FILE_PRINT, CanPrint},
    {ID_FILE_PRINT_PREVIEW, CanPrint},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, CanExport},
    {ID_SAVE_VIEW_AS_HTML, CanExport},
    {ID_SAVE_VIEW_AS_XML, CanExport},
    {ID_EDIT_COPY, HasRows},
    {ID_EDIT_SELECT_ALL, HasRows},
    {ID_EDIT_FIND, TwoRows},
    {ID_SORT_NOW, CanSortNow},
    {ID_MAXIMIZE_PANE, Always<STATE>},
    {ID_RESTORE_PANES, Always<STATE>},
    {ID_HELP, Always<STATE>},
    {ID_STATISTICS_FILTERS, GlobalOnly},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
    {ID_ADDRESS_LOOKUP, CanLookUp},
    {ID_ADD_NETWORK_NAME, CanName},
};

constexpr COMMAND_RULE<STATE> MAC_RULES[] = {
    {ID_FILE_PRINT, CanPrint},
    {ID_FILE_PRINT_PREVIEW, CanPrint},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, CanExport},
    {ID_SAVE_VIEW_AS_HTML, CanExport},
    {ID_SAVE_VIEW_AS_XML, CanExport},
    {ID_EDIT_COPY, HasRows},
    {ID_EDIT_SELECT_ALL, HasRows},
    {ID_EDIT_FIND, TwoRows},
    {ID_SORT_NOW, CanSortNow},
    {ID_MAXIMIZE_PANE, Always<STATE>},
    {ID_RESTORE_PANES, Always<STATE>},
    {ID_HELP, Always<STATE>},
    {ID_STATISTICS_FILTERS, GlobalOnly},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
};

bool IsPaused(const STATE& s)
{
    return s.Paused;
}

// The bandwidth list lives in the global window only; a lone row is its totals, not worth copying.
// Its menu offers the pause of the views, which it honours as every list does.
constexpr COMMAND_RULE<STATE> IP_BANDWIDTH_RULES[] = {
    {ID_PAUSE_ACTIVE_VIEW, Always<STATE>, IsPaused},
    {ID_FILE_PRINT, HasRows},
    {ID_FILE_PRINT_PREVIEW, HasRows},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, TwoRows},
    {ID_SAVE_VIEW_AS_HTML, TwoRows},
    {ID_SAVE_VIEW_AS_XML, TwoRows},
    {ID_EDIT_COPY, TwoRows},
    {ID_EDIT_SELECT_ALL, TwoRows},
    {ID_EDIT_FIND, TwoRows},
    {ID_SORT_NOW, CanSortNow},
    {ID_MAXIMIZE_PANE, Always<STATE>},
    {ID_RESTORE_PANES, Always<STATE>},
    {ID_HELP, Always<STATE>},
    {ID_STATISTICS_FILTERS, FiltersAvailable},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
    {ID_ADDRESS_LOOKUP, CanLookUp},
    {ID_ADD_NETWORK_NAME, CanName},
};

constexpr COMMAND_RULE<STATE> ADDRESS_PAIR_RULES[] = {
    {ID_FILE_PRINT, CanPrint},
    {ID_FILE_PRINT_PREVIEW, CanPrint},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, CanExport},
    {ID_SAVE_VIEW_AS_HTML, CanExport},
    {ID_SAVE_VIEW_AS_XML, CanExport},
    {ID_EDIT_COPY, HasRows},
    {ID_EDIT_SELECT_ALL, HasRows},
    {ID_EDIT_FIND, TwoRows},
    {ID_SORT_NOW, CanSortNow},
    {ID_MAXIMIZE_PANE, Always<STATE>},
    {ID_RESTORE_PANES, Always<STATE>},
    {ID_HELP, Always<STATE>},
    {ID_STATISTICS_FILTERS, GlobalOnly},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
    {ID_ADDRESS_LOOKUP, CanLookUp},
    {ID_ADDRESS_LOOKUP_SECOND, CanLookUp},
    {ID_ADD_NETWORK_NAME, CanName},
    {ID_ADD_NETWORK_NAME_SECOND, CanName},
    {ID_FOLLOW_STREAM, CanFollowStream},
};

constexpr COMMAND_RULE<STATE> CONNECTION_RULES[] = {
    {ID_FILE_PRINT, CanPrint},
    {ID_FILE_PRINT_PREVIEW, CanPrint},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, CanExport},
    {ID_SAVE_VIEW_AS_HTML, CanExport},
    {ID_SAVE_VIEW_AS_XML, CanExport},
    {ID_EDIT_COPY, HasRows},
    {ID_EDIT_SELECT_ALL, HasRows},
    {ID_EDIT_FIND, TwoRows},
    {ID_SORT_NOW, CanSortNow},
    {ID_MAXIMIZE_PANE, Always<STATE>},
    {ID_RESTORE_PANES, Always<STATE>},
    {ID_HELP, Always<STATE>},
    {ID_STATISTICS_FILTERS, GlobalOnly},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
    {ID_ADDRESS_LOOKUP, CanLookUp},
    {ID_ADDRESS_LOOKUP_SECOND, CanLookUp},
    {ID_ADD_NETWORK_NAME, CanName},
    {ID_ADD_NETWORK_NAME_SECOND, CanName},
};

// The port activity list lives in the global window only and never stops: a lone row is not worth
// copying or exporting, but prints. Ping needs a row to aim at.
constexpr COMMAND_RULE<STATE> PORT_ACTIVITY_RULES[] = {
    {ID_FILE_PRINT, HasRows},
    {ID_FILE_PRINT_PREVIEW, HasRows},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, TwoRows},
    {ID_SAVE_VIEW_AS_HTML, TwoRows},
    {ID_SAVE_VIEW_AS_XML, TwoRows},
    {ID_EDIT_COPY, TwoRows},
    {ID_EDIT_SELECT_ALL, TwoRows},
    {ID_EDIT_FIND, TwoRows},
    {ID_SORT_NOW, CanSortNow},
    {ID_MAXIMIZE_PANE, Always<STATE>},
    {ID_RESTORE_PANES, Always<STATE>},
    {ID_HELP, Always<STATE>},
    {ID_STATISTICS_FILTERS, FiltersAvailable},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
    {ID_ADDRESS_LOOKUP, CanLookUp},
    {ID_ADDRESS_LOOKUP_SECOND, CanLookUp},
    {ID_PING, CanPing},
    {ID_PING_SECOND, CanPing},
    {ID_ADD_NETWORK_NAME, CanName},
    {ID_ADD_NETWORK_NAME_SECOND, CanName},
};

constexpr COMMAND_RULE<STATE> PROTOCOL_RULES[] = {
    {ID_FILE_PRINT, CanPrint},
    {ID_FILE_PRINT_PREVIEW, CanPrint},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, CanExport},
    {ID_SAVE_VIEW_AS_HTML, CanExport},
    {ID_SAVE_VIEW_AS_XML, CanExport},
    {ID_EDIT_COPY, HasRows},
    {ID_EDIT_SELECT_ALL, HasRows},
    {ID_EDIT_FIND, TwoRows},
    {ID_SORT_NOW, CanSortNow},
    {ID_MAXIMIZE_PANE, Always<STATE>},
    {ID_RESTORE_PANES, Always<STATE>},
    {ID_HELP, Always<STATE>},
    {ID_STATISTICS_FILTERS, GlobalOnly},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
};

// The row's two name items and, for an IPv4 row, its two look-up items.
void AddPairRowItems(const STATISTICS_LIST_STATE& state, const STATISTICS_ROW_TEXTS& row, CContextMenu* menu)
{
    if (!HasCurrentRow(state))
        return;
    const std::string addName = "Add Network Name... ";
    const std::string lookup = "IP Quillet... ";
    menu->AddMenuItem(ID_ADD_NETWORK_NAME, addName + row.Address1);
    menu->AddMenuItem(ID_ADD_NETWORK_NAME_SECOND, addName + row.Address2);
    menu->AddMenuSeparator();
    if (state.CurrentIPv4 || state.Kind == StatisticsListKind::PortActivity) {
        menu->AddMenuItem(ID_ADDRESS_LOOKUP, lookup + row.Address1);
        menu->AddMenuItem(ID_ADDRESS_LOOKUP_SECOND, lookup + row.Address2);
        menu->AddMenuSeparator();
    }
}

void AddTail(CContextMenu* menu)
{
    menu->AddMenuCommand(ID_EDIT_COPY);
    menu->AddMenuSeparator();
    menu->AddMenuCommand(ID_EDIT_FIND);
    menu->AddMenuSeparator();
    menu->AddMenuCommand(ID_EDIT_SELECT_ALL);
    menu->AddMenuSeparator();
    menu->AddMenuCommand(ID_SAVE_VIEW_AS_TAB_DELIMITED);
    menu->AddMenuCommand(ID_SAVE_VIEW_AS_HTML);
    menu->AddMenuCommand(ID_SAVE_VIEW_AS_XML);
    menu->AddMenuSeparator();
    menu->AddMenuCommand(ID_FILE_PRINT);
    menu->AddMenuSeparator();
    menu->AddMenuCommand(ID_MAXIMIZE_PANE);
    menu->AddMenuCommand(ID_RESTORE_PANES);
}
}  // namespace

std::span<const COMMAND_RULE<STATISTICS_LIST_STATE>> StatisticsListCommandRules(StatisticsListKind kind)
{
    switch (kind) {
    case StatisticsListKind::MacAddresses:
        return MAC_RULES;
    case StatisticsListKind::IPBandwidth:
        return IP_BANDWIDTH_RULES;
    case StatisticsListKind::AddressPairs:
        return ADDRESS_PAIR_RULES;
    case StatisticsListKind::Connections:
        return CONNECTION_RULES;
    case StatisticsListKind::PortActivity:
        return PORT_ACTIVITY_RULES;
    case StatisticsListKind::Protocols:
        return PROTOCOL_RULES;
    case StatisticsListKind::Nodes:
        break;
    }
    return NODE_RULES;
}

void BuildStatisticsListMenu(const STATISTICS_LIST_STATE& state, const STATISTICS_ROW_TEXTS& row, CContextMenu* menu)
{
    menu->Clear();
    const bool currentRow = HasCurrentRow(state);
    const std::string addName = "Add Network Name... ";
    const std::string lookup = "IP Quillet... ";
    switch (state.Kind) {
    case StatisticsListKind::Nodes:
    case StatisticsListKind::MacAddresses:
        if (state.GlobalSummary) {
            menu->AddMenuCommand(ID_STATISTICS_FILTERS);
            menu->AddMenuSeparator();
        }
        menu->AddMenuCommand(ID_QUICK_CAPTURE);
        menu->AddMenuCommand(ID_MAKE_CAPTURE_FILTER);
        menu->AddMenuSeparator();
        if (state.Kind == StatisticsListKind::Nodes) {
            if (currentRow) {
                menu->AddMenuItem(ID_ADD_NETWORK_NAME, addName + row.Address1);
                menu->AddMenuSeparator();
            }
            if (currentRow && state.CurrentIPv4) {
                menu->AddMenuItem(ID_ADDRESS_LOOKUP, lookup + row.Address1);
                menu->AddMenuSeparator();
            }
        }
        break;
    case StatisticsListKind::IPBandwidth:
        menu->AddMenuCommand(ID_STATISTICS_FILTERS);
        menu->AddMenuSeparator();
        menu->AddMenuCommand(ID_PAUSE_ACTIVE_VIEW);
        menu->AddMenuSeparator();
        menu->AddMenuCommand(ID_QUICK_CAPTURE);
        menu->AddMenuCommand(ID_MAKE_CAPTURE_FILTER);
        menu->AddMenuSeparator();
        if (currentRow) {
            menu->AddMenuItem(ID_ADD_NETWORK_NAME, addName + row.Address1);
            menu->AddMenuSeparator();
            menu->AddMenuItem(ID_ADDRESS_LOOKUP, lookup + row.Address1);
            menu->AddMenuSeparator();
        }
        break;
    case StatisticsListKind::AddressPairs:
        menu->AddMenuCommand(state.GlobalSummary ? ID_STATISTICS_FILTERS : ID_FOLLOW_STREAM);
        menu->AddMenuSeparator();
        menu->AddMenuCommand(ID_QUICK_CAPTURE);
        menu->AddMenuCommand(ID_MAKE_CAPTURE_FILTER);
        menu->AddMenuSeparator();
        if (currentRow) {
            menu->AddMenuItem(ID_ADD_NETWORK_NAME, addName + row.Address1);
            menu->AddMenuItem(ID_ADD_NETWORK_NAME_SECOND, addName + row.Address2);
            menu->AddMenuSeparator();
        }
        if (currentRow && state.CurrentIPv4) {
            menu->AddMenuItem(ID_ADDRESS_LOOKUP, lookup + row.Address1);
            menu->AddMenuItem(ID_ADDRESS_LOOKUP_SECOND, lookup + row.Address2);
            menu->AddMenuSeparator();
        }
        break;
    case StatisticsListKind::Connections:
    case StatisticsListKind::PortActivity:
    case StatisticsListKind::Protocols:
        if (state.GlobalSummary || state.Kind == StatisticsListKind::PortActivity) {
            menu->AddMenuCommand(ID_STATISTICS_FILTERS);
            menu->AddMenuSeparator();
        }
        menu->AddMenuCommand(ID_QUICK_CAPTURE);
        menu->AddMenuCommand(ID_MAKE_CAPTURE_FILTER);
        menu->AddMenuSeparator();
        if (state.Kind != StatisticsListKind::Protocols)
            AddPairRowItems(state, row, menu);
        break;
    }
    AddTail(menu);
}
