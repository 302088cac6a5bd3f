#pragma once
// The "..." button of an address entry: the names of one type from the network names database, of
// which the user picks one. The chosen name and its 16 address bytes; false when cancelled or when
// the database holds no name of the type.
#include <string>

#include <wx/window.h>

#include "WinTypes.h"

class CNetworkNames;

bool PickNetworkName(wxWindow* parent, CNetworkNames& names, int nameType, const std::string& current,
                     std::string* name, BYTE* address16);
