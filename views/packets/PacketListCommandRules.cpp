#include "PacketListCommandRules.h"

#include "CommandIds.h"

namespace {

using STATE = PACKET_LIST_STATE;

bool HasCurrentRow(const STATE& s)
{
    return s.Rows > 0 && s.Current >= 0;
}

bool HasSelectedRows(const STATE& s)
{
    return s.SelectedRows > 0;
}

// The runs on the list's worker need the current row's record and no other run.
bool IdleWithCurrentRow(const STATE& s)
{
    return !s.Busy && HasCurrentRow(s);
}

// A run holds row numbers: the rows stay where they are until it ends.
bool IdleWithSelection(const STATE& s)
{
    return !s.Busy && HasSelectedRows(s);
}

bool CanHideAllButSelected(const STATE& s)
{
    return !s.Busy && HasCurrentRow(s) && HasSelectedRows(s) && s.Rows > 1;
}

bool CanUnhide(const STATE& s)
{
    return !s.Busy && s.HasHiddenRows;
}

bool CanMoveFirst(const STATE& s)
{
    return s.Current > 0;
}

bool CanMoveLast(const STATE& s)
{
    return s.Rows >= 1 && s.Current + 1 != s.Rows;
}

bool CanMoveNext(const STATE& s)
{
    return s.Rows >= 1 && s.Current + 1 < s.Rows;
}

bool CanMovePrevious(const STATE& s)
{
    return s.Rows >= 1 && s.Current >= 1;
}

bool TwoRows(const STATE& s)
{
    return s.Rows >= 2;
}

bool MoreThanOneRow(const STATE& s)
{
    return s.Rows > 1;
}

// The selection commands and exports wait for a capture to stop.
bool IdleWithSelectionCells(const STATE& s)
{
    return !s.Capturing && s.AnySelection;
}

bool AddressTools(const STATE& s)
{
    return s.AddressTools;
}

bool AddressToolsWithCurrentRow(const STATE& s)
{
    return s.AddressTools && HasCurrentRow(s);
}

bool IdleWithRows(const STATE& s)
{
    return !s.Capturing && s.Rows > 0;
}

bool IdleWithTwoRows(const STATE& s)
{
    return !s.Capturing && s.Rows > 1;
}

// A quick capture starts a new capture: the engine must be idle, not only not capturing.
bool CanQuickCapture(const STATE& s)
{
    return !s.Busy && s.EngineIdle && HasCurrentRow(s);
}

bool AutoScroll(const STATE& s)
{
    return s.AutoScroll;
}

bool ShowTcpDetails(const STATE& s)
{
    return s.ShowTcpDetails;
}

bool ShowProtocolSummary(const STATE& s)
{
    return s.ShowProtocolSummary;
}

const COMMAND_RULE<STATE> kRules[] = {
    {ID_MOVE_FIRST, CanMoveFirst},
    {ID_MOVE_LAST, CanMoveLast},
    {ID_MOVE_NEXT, CanMoveNext},
    {ID_MOVE_PREVIOUS, CanMovePrevious},
    {ID_MOVE_FIRST_HIGHLIGHTED, HasCurrentRow},
    {ID_MOVE_LAST_HIGHLIGHTED, HasCurrentRow},
    {ID_MOVE_NEXT_HIGHLIGHTED, HasCurrentRow},
    {ID_MOVE_PREVIOUS_HIGHLIGHTED, HasCurrentRow},
    {ID_TOGGLE_HIGHLIGHT, HasCurrentRow},
    {ID_HIGHLIGHT_SELECTED_PACKETS, HasCurrentRow},
    {ID_HIGHLIGHT_ALL_PACKETS, HasCurrentRow},
    {ID_RESET_HIGHLIGHTED_PACKETS, HasCurrentRow},
    {ID_SET_RELATIVE_TIME, HasCurrentRow},
    {ID_GO_TO_PACKET, TwoRows},
    {ID_SHOW_PACKET_IN_NEW_WINDOW, HasCurrentRow},
    {ID_HIDE_SELECTED, IdleWithSelection},
    {ID_HIDE_ALL_BUT_SELECTED, CanHideAllButSelected},
    {ID_UNHIDE_ALL, CanUnhide},
    {ID_AUTO_SCROLL, Always<STATE>, AutoScroll},
    {ID_SHOW_TCP_DETAILS, Always<STATE>, ShowTcpDetails},
    {ID_SHOW_TCP_PROTOCOL_SUMMARY, Always<STATE>, ShowProtocolSummary},
    {ID_FILE_PRINT, HasCurrentRow},
    {ID_FILE_PRINT_PREVIEW, HasCurrentRow},
    {ID_EDIT_FIND, MoreThanOneRow},
    {ID_SAVE_VIEW_AS_XML, HasCurrentRow},
    // The names dialog and the look-up tool for the current frame's source or destination.
    {ID_ADD_NETWORK_NAME, AddressToolsWithCurrentRow},
    {ID_ADD_NETWORK_NAME_SECOND, AddressToolsWithCurrentRow},
    {ID_ADDRESS_LOOKUP, AddressTools},
    {ID_ADDRESS_LOOKUP_SECOND, AddressToolsWithCurrentRow},
    // The worker's runs.
    {ID_SELECT_BY_SOURCE_ADDRESS, IdleWithCurrentRow},
    {ID_SELECT_BY_DESTINATION_ADDRESS, IdleWithCurrentRow},
    {ID_SELECT_BY_BOTH_ADDRESSES, IdleWithCurrentRow},
    {ID_SELECT_BY_PROTOCOL, IdleWithCurrentRow},
    {ID_SELECT_BY_SOURCE_PORT, IdleWithCurrentRow},
    {ID_SELECT_BY_DESTINATION_PORT, IdleWithCurrentRow},
    {ID_SELECT_BY_CONVERSATION, IdleWithCurrentRow},
    {ID_HIDE_CONVERSATION, IdleWithCurrentRow},
    {ID_FOLLOW_STREAM, IdleWithCurrentRow},
    {ID_EDIT_COPY, IdleWithSelection},
    // The rows as a list.
    {ID_SAVE_SELECTED, IdleWithSelectionCells},
    {ID_CLEAR_ALL_SELECTIONS, IdleWithSelectionCells},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, IdleWithRows},
    {ID_SAVE_VIEW_AS_HTML, IdleWithRows},
    {ID_EDIT_SELECT_ALL, IdleWithRows},
    {ID_MOVE_FIRST_SELECTED, IdleWithRows},
    {ID_MOVE_LAST_SELECTED, IdleWithRows},
    {ID_MOVE_NEXT_SELECTED, IdleWithRows},
    {ID_MOVE_PREVIOUS_SELECTED, IdleWithRows},
    {ID_INVERT_SELECTION, IdleWithTwoRows},
    {ID_QUICK_CAPTURE, CanQuickCapture},
    {ID_MAKE_CAPTURE_FILTER, CanQuickCapture},
    {ID_MAXIMIZE_PANE, Always<STATE>},
    {ID_RESTORE_PANES, Always<STATE>},
};

}  // namespace

std::span<const COMMAND_RULE<PACKET_LIST_STATE>> PacketListCommandRules()
{
    return kRules;
}
