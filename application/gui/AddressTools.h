#pragma once
// The program's doors to the names dialogs and the address tools: the Tools menu's commands and the
// address commands of the lists' rows.
#include "ToolServices.h"
#include "ViewServices.h"

class wxWindow;

TOOL_SERVICES AppToolServices();
// "Network Names...".
void ShowNetworkNamesDialog(wxWindow* parent);
// The address look-up tool and the ping tool, empty (target null) or for a row's IPv4 address.
void ShowAddressLookupTool(wxWindow* parent, const ADDRESS_TOOL_TARGET* target);
void ShowPingTool(wxWindow* parent, const ADDRESS_TOOL_TARGET* target);
// "Add Network Name..." for a row's address: the Edit Network Name dialog on the address's record,
// stored in the database on OK; refused when the database is full.
void AddNetworkNameFor(wxWindow* parent, const ADDRESS_TOOL_TARGET& target);
// Any of the address commands, first or second address alike.
bool RunAddressToolCommand(wxWindow* parent, UINT command, const ADDRESS_TOOL_TARGET& target);
