#pragma once
// The "..." button of an address entry: the names of one type from the network names database, of
// which the user picks one in the program's "Select Network Name" dialog. The chosen name and its 16
// address bytes; false when cancelled, when the database holds no name of the type, or when no
// dialog was installed (a page made alone in a test).
#include <functional>
#include <string>

#include <wx/window.h>

#include "NetworkNameRecord.h"
#include "WinTypes.h"

class CNetworkNames;

// The dialog that picks: given the record the field asks about (its type, and the field's text as
// its name), true with the chosen record in its place. The program installs the "Select Network
// Name" dialog at start-up; the filter pages cannot reach the tools' windows themselves.
using NETWORK_NAME_SELECTOR = std::function<bool(wxWindow* parent, NETWORK_NAME_RECORD* record)>;
void SetNetworkNameSelector(NETWORK_NAME_SELECTOR selector);

bool PickNetworkName(wxWindow* parent, CNetworkNames& names, int nameType, const std::string& current,
                     std::string* name, BYTE* address16);
