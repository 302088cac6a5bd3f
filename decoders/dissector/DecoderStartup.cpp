#include "DecoderStartup.h"

#include <memory>
#include <mutex>
#include <vector>

#include "AppPortDefinitions.h"
#include "PacketServices.h"
#include "PortDefinitions.h"
#include "PortPacketServices.h"

namespace {

std::mutex g_Lock;
// Every services object handed out stays until the program ends: a capture or list thread may have
// read the pointer just before a later start replaced it. Starts happen a handful of times a run.
struct InstalledServices {
    const CPortDefinitions* Ports;
    std::unique_ptr<CPortPacketServices> Services;
};
std::vector<InstalledServices>& Installed()
{
    static auto* installed = new std::vector<InstalledServices>;  // never destroyed
    return *installed;
}

}  // namespace

void StartDecoders(const CPortDefinitions& ports)
{
    const std::lock_guard<std::mutex> lock(g_Lock);
    std::vector<InstalledServices>& installed = Installed();
    CPortPacketServices* services = nullptr;
    for (const InstalledServices& kept : installed)
        if (kept.Ports == &ports)
            services = kept.Services.get();
    if (services == nullptr) {
        installed.push_back({&ports, std::make_unique<CPortPacketServices>(ports)});
        services = installed.back().Services.get();
    }
    SetAppPortDefinitions(&ports);
    SetPacketServices(services);
}

void StopDecoders()
{
    const std::lock_guard<std::mutex> lock(g_Lock);
    SetPacketServices(nullptr);
    SetAppPortDefinitions(nullptr);
}
