#include "PacketServices.h"

#include <atomic>

namespace {
std::atomic<const IPacketServices*> g_Services{nullptr};
}

void SetPacketServices(const IPacketServices* services)
{
    g_Services.store(services, std::memory_order_release);
}

const IPacketServices* GetPacketServices()
{
    return g_Services.load(std::memory_order_acquire);
}
