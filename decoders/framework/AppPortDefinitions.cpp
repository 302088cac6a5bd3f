#include "AppPortDefinitions.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<const CPortDefinitions*> g_Store{nullptr};

}  // namespace

void SetAppPortDefinitions(const CPortDefinitions* store)
{
    g_Store.store(store, std::memory_order_release);
}

const CPortDefinitions* GetAppPortDefinitions()
{
    return g_Store.load(std::memory_order_acquire);
}

void GetAppPortName(UINT port, int ipProtocol, char (&text)[PORT_NAME_SIZE])
{
    GetPortNameFrom(nullptr, port, ipProtocol, text);
}

void GetPortNameFrom(const CPortDefinitions* store, UINT port, int ipProtocol, char (&text)[PORT_NAME_SIZE])
{
    if (store == nullptr)
        store = GetAppPortDefinitions();
    if (store != nullptr)
        store->GetPortName(port, ipProtocol, text, PORT_NAME_SIZE);
    else
        std::strcpy(text, "unknown");
}

BOOL MatchAppService(UINT portA, UINT portB, int ipProtocol, int service)
{
    const CPortDefinitions* store = GetAppPortDefinitions();
    return store != nullptr ? store->MatchService(portA, portB, ipProtocol, service) : FALSE;
}
