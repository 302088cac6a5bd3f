#include "NetworkNamesService.h"

#include "NetworkNames.h"

int CNetworkNamesService::QueueDnsPacket(int etherType, const BYTE* payload, UINT length, ULONGLONG timestamp)
{
    return m_Names.QueueDnsPacket(etherType, payload, length, timestamp);
}

BOOL CNetworkNamesService::FindAddressByName(int nameType, const char* name, char* out)
{
    return m_Names.FindAddressByName(nameType, name, out);
}
