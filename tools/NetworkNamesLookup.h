#pragma once
// The names database as the address checks of the dialogs ask it: a typed name of a kind becomes the
// address of the record with that name. The program installs one at start-up (SetAddressNameLookup).
#include "AddressText.h"

class CNetworkNames;

class CNetworkNamesLookup : public INameLookup {
public:
    explicit CNetworkNamesLookup(CNetworkNames& names) : m_Names(names) {}
    BOOL FindAddressByName(int nameType, const char* name, std::string* addressText) override;

private:
    CNetworkNames& m_Names;
};
