#pragma once
// What the engine asks of the network names database: the hand-over of DNS answers for passive name
// harvesting, and the look-up of an address by its name. An interface, so that the engine and its
// tests need no running database.
#include "WinTypes.h"

class CNetworkNames;

class INetworkNamesService {
public:
    virtual ~INetworkNamesService() = default;
    // 1 when the DNS message was queued for harvesting, else 0.
    virtual int QueueDnsPacket(int etherType, const BYTE* payload, UINT length, ULONGLONG timestamp) = 0;
    // TRUE with the address text of the first valid record of that type and name in out (at least
    // 80 characters); FALSE with out untouched.
    virtual BOOL FindAddressByName(int nameType, const char* name, char* out) = 0;
};

// The service over the program's names database (not owned).
class CNetworkNamesService : public INetworkNamesService {
public:
    explicit CNetworkNamesService(CNetworkNames& names) : m_Names(names) {}
    int QueueDnsPacket(int etherType, const BYTE* payload, UINT length, ULONGLONG timestamp) override;
    BOOL FindAddressByName(int nameType, const char* name, char* out) override;

private:
    CNetworkNames& m_Names;
};
