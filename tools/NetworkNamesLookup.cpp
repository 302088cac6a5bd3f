#include "NetworkNamesLookup.h"

#include "NetworkNames.h"

BOOL CNetworkNamesLookup::FindAddressByName(int nameType, const char* name, std::string* addressText)
{
    char text[ADDRESS_TEXT_SIZE] = "";
    if (name == nullptr || !m_Names.FindAddressByName(nameType, name, text))
        return FALSE;
    *addressText = text;
    return TRUE;
}
