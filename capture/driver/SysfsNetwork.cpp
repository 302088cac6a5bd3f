#include "SysfsNetwork.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

const uint32_t DRIVER_COUNTER_OIDS[DRIVER_COUNTER_COUNT] = {
    0x0002020D, 0x01020101, 0x01020203, 0x01020204, 0x00020103, 0x00020104,
    0x01020102, 0x01020103, 0x01020202, 0x01020207, 0x01020201,
};

namespace {
// The statistics file of each counter; nullptr where sysfs keeps nothing of the kind (single,
// multiple and excessive collisions, deferred transmissions: the driver's MAC statistics have them,
// see EthtoolMacStatistics.h).
const char* const kCounterFiles[DRIVER_COUNTER_COUNT] = {
    "rx_crc_errors",   // CRC errors
    "rx_frame_errors", // frame alignment errors
    "rx_over_errors",  // receiver overruns
    "tx_fifo_errors",  // transmit FIFO underruns
    "tx_errors",       //
    "rx_errors",       //
    nullptr,           // one collision
    nullptr,           // more collisions
    nullptr,           // maximum collisions
    "tx_window_errors", // late collisions (after the first 64 bytes), where the MAC statistics have none
    nullptr,           // deferred transmissions
};

constexpr size_t kDescriptionPlaces = 80;  // 79 characters and the terminator

// The kernel's own word for an interface's device type (DEVTYPE of its uevent), as shown.
struct DEVICE_TYPE_NAME {
    const char* DevType;
    const char* Kind;
};
const DEVICE_TYPE_NAME kDeviceTypeNames[] = {
    {"wlan", "wireless"},       {"bridge", "bridge"},  {"bond", "bond"},
    {"vlan", "VLAN"},           {"macvlan", "MACVLAN"}, {"vxlan", "VXLAN"},
    {"wwan", "mobile broadband"}, {"ppp", "PPP"},      {"wireguard", "WireGuard"},
};

// Link types (ARPHRD_*) of interfaces that are not Ethernet.
struct LINK_TYPE_NAME {
    uint32_t LinkType;
    const char* Kind;
};
const LINK_TYPE_NAME kLinkTypeNames[] = {
    {512, "PPP"},          {768, "IP tunnel"},  {769, "IPv6 tunnel"}, {776, "IPv6-in-IPv4 tunnel"},
    {778, "GRE tunnel"},   {823, "IPv6 GRE tunnel"}, {280, "CAN"},  {801, "wireless"},
    {803, "wireless monitor"}, {65534, "tunnel"},
};

constexpr uint32_t kLinkTypeLoopback = 772;

bool ParseHexByte(const std::string& text, size_t at, BYTE* out)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    if (at + 2 > text.size())
        return false;
    const int high = digit(text[at]);
    const int low = digit(text[at + 1]);
    if (high < 0 || low < 0)
        return false;
    *out = static_cast<BYTE>(high * 16 + low);
    return true;
}

// "00:1a:2b:3c:4d:5e" exactly; other link types give longer or shorter addresses.
bool ParseMacAddress(const std::string& text, BYTE out[6])
{
    if (text.size() != 17)
        return false;
    for (size_t i = 0; i < 6; ++i) {
        if (!ParseHexByte(text, i * 3, &out[i]))
            return false;
        if (i < 5 && text[i * 3 + 2] != ':')
            return false;
    }
    return true;
}
}  // namespace

BOOL DriverCounterOfOid(uint32_t oid, DRIVER_COUNTER* counter)
{
    for (int i = 0; i < DRIVER_COUNTER_COUNT; ++i) {
        if (DRIVER_COUNTER_OIDS[i] == oid) {
            if (counter != nullptr)
                *counter = static_cast<DRIVER_COUNTER>(i);
            return TRUE;
        }
    }
    return FALSE;
}

std::string CollapseDescription(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (out.size() == kDescriptionPlaces - 1)
            break;
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out.push_back(c);
    }
    return out;
}

CSysfsNetwork::CSysfsNetwork(std::string root) : m_Root(std::move(root)) {}

bool CSysfsNetwork::ReadLine(const std::string& name, const char* file, std::string* line) const
{
    // An interface name never holds a slash and is never "." or "..": nothing outside the folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    std::ifstream in(m_Root + "/" + name + "/" + file);
    if (!in || !std::getline(in, *line))
        return false;
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r' || line->back() == ' '))
        line->pop_back();
    return true;
}

bool CSysfsNetwork::ReadNumber(const std::string& name, const char* file, int64_t* value) const
{
    std::string line;
    if (!ReadLine(name, file, &line) || line.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(line.c_str(), &end, 10);
    if (errno != 0 || end == line.c_str() || *end != '\0')
        return false;
    *value = number;
    return true;
}

BOOL CSysfsNetwork::ReadAdapter(const std::string& name, DRIVER_ADAPTER_INFO* info) const
{
    std::string line;
    int64_t number = 0;
    if (info == nullptr || !ReadLine(name, "type", &line))
        return FALSE;
    *info = DRIVER_ADAPTER_INFO{};
    info->ServiceName = name;
    if (ReadNumber(name, "type", &number) && number >= 0 && number <= UINT32_MAX) {
        info->LinkType = static_cast<uint32_t>(number);
        info->Medium = info->LinkType == SYSFS_LINK_TYPE_ETHERNET ? DRIVER_MEDIUM_802_3 : DRIVER_MEDIUM_OTHER;
    }
    if (ReadLine(name, "address", &line) && ParseMacAddress(line, info->Address))
        info->AddressValid = TRUE;
    // Mbit/s; -1 (and a read error) on virtual links and links that are down.
    if (ReadNumber(name, "speed", &number) && number > 0 && number <= INT64_MAX / 1000000)
        info->LinkSpeed = static_cast<ULONGLONG>(number) * 1000000ULL;
    if (ReadNumber(name, "mtu", &number) && number > 0 && number <= UINT32_MAX)
        info->Mtu = static_cast<uint32_t>(number);
    if (ReadNumber(name, "carrier", &number) && (number == 0 || number == 1)) {
        info->ConnectStatusKnown = TRUE;
        info->Connected = number == 1 ? TRUE : FALSE;
    }
    return TRUE;
}

std::string CSysfsNetwork::DriverName(const std::string& name) const
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return "";
    char target[PATH_MAX];
    const std::string link = m_Root + "/" + name + "/device/driver";
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return "";
    const std::string path(target, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CSysfsNetwork::Exists(const std::string& name, const char* file) const
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    return access((m_Root + "/" + name + "/" + file).c_str(), F_OK) == 0;
}

std::string CSysfsNetwork::UeventValue(const std::string& name, const char* key) const
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return "";
    std::ifstream in(m_Root + "/" + name + "/uevent");
    const std::string prefix = std::string(key) + "=";
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    }
    return "";
}

std::string CSysfsNetwork::InterfaceKind(const std::string& name) const
{
    int64_t type = 0;
    if (!ReadNumber(name, "type", &type))
        return "";
    if (type == kLinkTypeLoopback)
        return "loopback";
    // Wireless drivers that predate DEVTYPE still show their phy80211 link.
    if (Exists(name, "wireless") || Exists(name, "phy80211"))
        return "wireless";
    const std::string devType = UeventValue(name, "DEVTYPE");
    if (!devType.empty()) {
        for (const auto& row : kDeviceTypeNames)
            if (devType == row.DevType)
                return row.Kind;
        return devType;
    }
    if (Exists(name, "tun_flags"))
        return type == SYSFS_LINK_TYPE_ETHERNET ? "TAP" : "TUN";
    if (type == SYSFS_LINK_TYPE_ETHERNET) {
        if (Exists(name, "device"))
            return "Ethernet";
        // A veth end names its peer as its link; dummy and ifb interfaces name themselves.
        int64_t index = 0;
        int64_t link = 0;
        if (ReadNumber(name, "ifindex", &index) && ReadNumber(name, "iflink", &link) && index != link)
            return "virtual Ethernet";
        return "virtual";
    }
    for (const auto& row : kLinkTypeNames)
        if (type == row.LinkType)
            return row.Kind;
    return "link type " + std::to_string(type);
}

BOOL CSysfsNetwork::ReadCounter(const std::string& name, DRIVER_COUNTER counter, uint32_t* value) const
{
    if (counter < 0 || counter >= DRIVER_COUNTER_COUNT || kCounterFiles[counter] == nullptr || value == nullptr)
        return FALSE;
    const std::string file = std::string("statistics/") + kCounterFiles[counter];
    int64_t number = 0;
    if (!ReadNumber(name, file.c_str(), &number) || number < 0)
        return FALSE;
    *value = static_cast<uint32_t>(static_cast<uint64_t>(number));
    return TRUE;
}
