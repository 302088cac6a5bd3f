#include "AdapterSelection.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/route.h>
#include <netinet/in.h>
#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "PacketDriver.h"

namespace {

const char* const kNoGateway = "0.0.0.0";

void CopyText(char (&out)[ADAPTER_TEXT_SIZE], const std::string& text)
{
    std::snprintf(out, sizeof out, "%s", text.c_str());
}

bool AllZero(const BYTE address[6])
{
    return std::all_of(address, address + 6, [](BYTE b) { return b == 0; });
}

// A 32-bit field of /proc/net/route: the kernel prints the address as it lies in memory (network
// order) read as a host number, so copying the number back into an in_addr restores it.
bool ParseRouteAddress(const std::string& field, in_addr* out)
{
    if (field.empty() || field.size() > 8)
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(field.c_str(), &end, 16);
    if (*end != '\0')
        return false;
    const uint32_t raw = static_cast<uint32_t>(value);
    std::memcpy(&out->s_addr, &raw, sizeof raw);
    return true;
}

std::string AddressText(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return "";
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr ? text : "";
}

}  // namespace

std::string AdapterDescription(const DRIVER_ADAPTER_INFO& info, const CSysfsNetwork& sysfs)
{
    std::string detail = info.SystemDescription;
    if (detail.empty()) {
        detail = sysfs.InterfaceKind(info.ServiceName);
        const std::string driver = sysfs.DriverName(info.ServiceName);
        if (!driver.empty())
            detail = detail.empty() ? driver : detail + ", " + driver;
    }
    return detail.empty() ? info.ServiceName : info.ServiceName + " (" + detail + ")";
}

ADAPTER_PROPERTIES MakeAdapterProperties(const DRIVER_ADAPTER_INFO& info, const std::string& description)
{
    ADAPTER_PROPERTIES entry{};
    CopyText(entry.Description, description);
    CopyText(entry.NdisName, info.ServiceName);
    if (info.AddressValid)
        std::memcpy(entry.Address, info.Address, sizeof entry.Address);
    entry.Medium = info.Medium;
    entry.LinkSpeed = static_cast<uint32_t>(std::min<ULONGLONG>(info.LinkSpeed / 100, UINT32_MAX));
    entry.MaxFrameSize = info.Mtu;
    if (info.ConnectStatusKnown) {
        entry.ConnectStatusKnown = 1;
        entry.ConnectStatus = info.Connected ? 0 : 1;
    }
    return entry;
}

std::string AdapterAddressText(const BYTE address[6])
{
    char text[18];
    std::snprintf(text, sizeof text, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", address[0], address[1], address[2],
                  address[3], address[4], address[5]);
    return text;
}

std::vector<ADAPTER_PROPERTY_ROW> AdapterPropertyRows(const ADAPTER_PROPERTIES& entry, const IP_ADAPTER_ROW* ip)
{
    std::vector<ADAPTER_PROPERTY_ROW> rows;
    rows.push_back({"Physical Address", AdapterAddressText(entry.Address)});
    // The speed is in megabits per second; the older "MB/s" label read as megabytes.
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu32 " Mbit/s", entry.LinkSpeed / 10000);
    rows.push_back({"Link Speed", text});
    std::snprintf(text, sizeof text, "%" PRIu32 " bytes", entry.MaxFrameSize);
    rows.push_back({"Max Frame Size", text});
    const char* status = entry.ConnectStatusKnown == 0 ? "Unknown"
                         : entry.ConnectStatus == 0    ? "Connected"
                                                       : "Disconnected";
    rows.push_back({"Connect Status", status});
    if (ip != nullptr) {
        rows.push_back({"IP Address", ip->IpAddress});
        rows.push_back({"Subnet Mask", ip->SubnetMask});
        rows.push_back({"Default Gateway", ip->Gateway});
    }
    rows.push_back({"Adapter Name", entry.NdisName});
    return rows;
}

CURRENT_ADAPTER_TEXTS CurrentAdapterTexts(const BYTE engineAddress[6], const std::string& description)
{
    if (AllZero(engineAddress))
        return {"(no adapter selected)", "Select an adapter from the list below."};
    return {description, AdapterAddressText(engineAddress)};
}

int InitialAdapterRow(const std::vector<ADAPTER_PROPERTIES>& entries, const BYTE engineAddress[6],
                      const std::string& currentAdapterText)
{
    if (entries.empty())
        return -1;
    if (AllZero(engineAddress))
        return 0;
    for (size_t i = entries.size(); i-- > 0;) {
        if (std::strcmp(entries[i].Description, currentAdapterText.c_str()) == 0)
            return static_cast<int>(i);
    }
    return 0;
}

void SortAdapterEntries(std::vector<ADAPTER_PROPERTIES>* entries)
{
    std::stable_sort(entries->begin(), entries->end(), [](const ADAPTER_PROPERTIES& a, const ADAPTER_PROPERTIES& b) {
        return std::strcmp(a.Description, b.Description) < 0;
    });
}

std::string DefaultGatewayOf(const std::string& procNetRoute, const std::string& interfaceName)
{
    std::istringstream in(procNetRoute);
    std::string line;
    std::getline(in, line);  // the heading
    std::string best = kNoGateway;
    long bestMetric = LONG_MAX;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
            continue;
        if (name != interfaceName)
            continue;
        in_addr destinationAddress{}, gatewayAddress{}, maskAddress{};
        if (!ParseRouteAddress(destination, &destinationAddress) || !ParseRouteAddress(gateway, &gatewayAddress) ||
            !ParseRouteAddress(mask, &maskAddress))
            continue;
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        const bool usable = (flagBits & RTF_UP) != 0 && (flagBits & RTF_GATEWAY) != 0;
        if (!usable || destinationAddress.s_addr != 0 || maskAddress.s_addr != 0)
            continue;
        const long metricValue = std::strtol(metric.c_str(), nullptr, 10);
        if (metricValue >= bestMetric)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &gatewayAddress, text, sizeof text) == nullptr)
            continue;
        best = text;
        bestMetric = metricValue;
    }
    return best;
}

std::vector<IP_ADAPTER_ROW> LoadIpAdapterRows(const std::string& routeFile)
{
    std::vector<IP_ADAPTER_ROW> rows;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return rows;
    std::ostringstream routes;
    routes << std::ifstream(routeFile).rdbuf();
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        if (item->ifa_name == nullptr || item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET)
            continue;
        // The first IPv4 address of an interface is its primary one; later ones are secondary.
        const bool known = std::any_of(rows.begin(), rows.end(),
                                       [&](const IP_ADAPTER_ROW& row) { return row.AdapterName == item->ifa_name; });
        if (known)
            continue;
        rows.push_back({item->ifa_name, AddressText(item->ifa_addr), AddressText(item->ifa_netmask),
                        DefaultGatewayOf(routes.str(), item->ifa_name)});
    }
    freeifaddrs(list);
    return rows;
}

const IP_ADAPTER_ROW* FindIpAdapterRow(const std::vector<IP_ADAPTER_ROW>& rows, const ADAPTER_PROPERTIES& entry)
{
    for (const auto& row : rows) {
        if (strcasecmp(row.AdapterName.c_str(), entry.NdisName) == 0)
            return &row;
    }
    return nullptr;
}

BOOL CAdapterSelection::Load(std::string* errorText, const CSysfsNetwork& sysfs)
{
    std::vector<DRIVER_ADAPTER_INFO> adapters;
    std::vector<ADAPTER_PROPERTIES> entries;
    const BOOL listed = EnumerateAdapters(&adapters, errorText, sysfs);
    for (const auto& adapter : adapters)
        entries.push_back(MakeAdapterProperties(adapter, AdapterDescription(adapter, sysfs)));
    SetEntries(std::move(entries), LoadIpAdapterRows());
    return listed;
}

void CAdapterSelection::SetEntries(std::vector<ADAPTER_PROPERTIES> entries, std::vector<IP_ADAPTER_ROW> ipRows)
{
    m_Entries = std::move(entries);
    m_IpRows = std::move(ipRows);
    SortAdapterEntries(&m_Entries);
}

std::vector<ADAPTER_PROPERTY_ROW> CAdapterSelection::PropertyRows(int row) const
{
    if (row < 0 || row >= Count())
        return {};
    const ADAPTER_PROPERTIES& entry = m_Entries[static_cast<size_t>(row)];
    return AdapterPropertyRows(entry, FindIpAdapterRow(m_IpRows, entry));
}
