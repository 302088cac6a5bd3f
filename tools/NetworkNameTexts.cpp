// The address texts of the names database: key texts, display texts and the texts of MAC addresses.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "NetworkNames.h"

namespace {
struct WELL_KNOWN_MAC_ENTRY {
    BYTE Mac[6];
    const char* Name;
};

// Entered in this order; a duplicate address finds its first row.
const WELL_KNOWN_MAC_ENTRY kWellKnownMacs[] = {
    {{0x01, 0x00, 0x0C, 0xCC, 0xCC, 0xCC}, "Cisco CDP/VTP"},
    {{0x01, 0x00, 0x0C, 0xDD, 0xDD, 0xDD}, "Cisco CGMP"},
    {{0x01, 0x00, 0x10, 0x00, 0x00, 0x20}, "Hughes Lan Systems"},
    {{0x01, 0x00, 0x10, 0xFF, 0xFF, 0x20}, "Hughes Lan Systems"},
    {{0x01, 0x00, 0x1D, 0x00, 0x00, 0x00}, "Cabletron PC-OV"},
    {{0x01, 0x00, 0x1D, 0x42, 0x00, 0x00}, "Cabletron PC-OV"},
    {{0x01, 0x00, 0x1D, 0x52, 0x00, 0x00}, "Cabletron PC-OV"},
    {{0x01, 0x00, 0x5E, 0x00, 0x00, 0x00}, "IP Multicast"},
    {{0x01, 0x00, 0x81, 0x00, 0x00, 0x00}, "Synoptics Network Management"},
    {{0x01, 0x00, 0x81, 0x00, 0x00, 0x02}, "Synoptics Network Management"},
    {{0x01, 0x00, 0x81, 0x00, 0x01, 0x00}, "Bay Networks/Synoptics"},
    {{0x01, 0x00, 0x81, 0x00, 0x01, 0x01}, "Bay Networks/Synoptics"},
    {{0x01, 0x20, 0x25, 0x00, 0x00, 0x00}, "Control Technology"},
    {{0x01, 0x80, 0x24, 0x00, 0x00, 0x00}, "Kalpana Etherswitch"},
    {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x00}, "Spanning Tree"},
    {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x01}, "802.1 Alternate Spanning"},
    {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x10}, "Bridge Management"},
    {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x11}, "Load Server"},
    {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x12}, "Loadable Device"},
    {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x14}, "OSI Route level 1"},
    {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x15}, "OSI Route level 2"},
    {{0x01, 0x80, 0xC2, 0x00, 0x01, 0x00}, "FDDI RMT Directed"},
    {{0x01, 0x80, 0xC2, 0x00, 0x01, 0x10}, "FDDI status report frame"},
    {{0x01, 0xDD, 0x00, 0xFF, 0xFF, 0xFF}, "Ungermann-Bass"},
    {{0x01, 0xDD, 0x01, 0x00, 0x00, 0x00}, "Ungermann-Bass"},
    {{0x09, 0x00, 0x07, 0xFF, 0xFF, 0xFF}, "AppleTalk Broadcast"},
    {{0x09, 0x00, 0x09, 0x00, 0x00, 0x01}, "HP Probe"},
    {{0x09, 0x00, 0x09, 0x00, 0x00, 0x01}, "HP Probe"},
    {{0x09, 0x00, 0x09, 0x00, 0x00, 0x04}, "HP DTC"},
    {{0x09, 0x00, 0x0D, 0x02, 0x00, 0x00}, "ICL Oslan Service"},
    {{0x09, 0x00, 0x0D, 0x02, 0x0A, 0x38}, "ICL Oslan Service"},
    {{0x09, 0x00, 0x0D, 0x02, 0x0A, 0x39}, "ICL Oslan Service"},
    {{0x09, 0x00, 0x0D, 0x02, 0x0A, 0x3C}, "ICL Oslan Service"},
    {{0x09, 0x00, 0x0D, 0x02, 0xFF, 0xFF}, "ICL Oslan Service"},
    {{0x09, 0x00, 0x0D, 0x09, 0x00, 0x00}, "ICL Oslan Service"},
    {{0x09, 0x00, 0x1E, 0x00, 0x00, 0x00}, "Apollo DOMAIN"},
    {{0x09, 0x00, 0x26, 0x01, 0x00, 0x01}, "Vitalink TransLAN"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x00}, "DEC MUMPS"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x01}, "DEC DSM/DDP"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x02}, "DEC VAXELN"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x03}, "DEC Lanbridge Traffic Monitor"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x04}, "DEC MAP"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x05}, "DEC MAP"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x06}, "DEC CSMA/CD Encryption"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x07}, "DEC NetBios Emulator"},
    {{0x09, 0x00, 0x2B, 0x00, 0x00, 0x0F}, "DEC Local Area Transport"},
    {{0x09, 0x00, 0x2B, 0x01, 0x00, 0x00}, "DEC LanBridge Copy"},
    {{0x09, 0x00, 0x2B, 0x01, 0x00, 0x01}, "DEC LanBridge Hello"},
    {{0x09, 0x00, 0x2B, 0x02, 0x00, 0x00}, "DEC DNA Level 2 Routing"},
    {{0x09, 0x00, 0x2B, 0x02, 0x01, 0x00}, "DEC DNA Naming Svc Advertisement"},
    {{0x09, 0x00, 0x2B, 0x02, 0x01, 0x01}, "DEC DNA Naming Svc Solicitation"},
    {{0x09, 0x00, 0x2B, 0x02, 0x01, 0x09}, "DEC Availability Manager"},
    {{0x09, 0x00, 0x2B, 0x02, 0x01, 0x02}, "DEC Distributed Time Service"},
    {{0x09, 0x00, 0x2B, 0x04, 0x00, 0x00}, "DEC Local Area System Transport"},
    {{0x09, 0x00, 0x2B, 0x23, 0x00, 0x00}, "DEC Argonaut Console"},
    {{0x09, 0x00, 0x4C, 0x00, 0x00, 0x00}, "BICC 802.1 management"},
    {{0x09, 0x00, 0x4C, 0x00, 0x00, 0x02}, "BICC 802.1 management"},
    {{0x09, 0x00, 0x4C, 0x00, 0x00, 0x06}, "BICC Local bridge Rev6"},
    {{0x09, 0x00, 0x4C, 0x00, 0x00, 0x0C}, "BICC Remote bridge Rev8"},
    {{0x09, 0x00, 0x4C, 0x00, 0x00, 0x0F}, "BICC Remote bridge"},
    {{0x09, 0x00, 0x6A, 0x00, 0x01, 0x00}, "TOP NetBIOS"},
    {{0x09, 0x00, 0x77, 0x00, 0x00, 0x00}, "Retix Bridge LMS"},
    {{0x09, 0x00, 0x77, 0x00, 0x00, 0x01}, "Retix Spanning Tree"},
    {{0x09, 0x00, 0x77, 0x00, 0x00, 0x02}, "Retix Bridge Adaptive"},
    {{0x09, 0x00, 0x7C, 0x01, 0x00, 0x01}, "Vitalink DLS Multicast"},
    {{0x09, 0x00, 0x7C, 0x01, 0x00, 0x03}, "Vitalink DLS Inlink"},
    {{0x09, 0x00, 0x7C, 0x01, 0x00, 0x04}, "Vitalink DLS/Non-DLS Multicast"},
    {{0x09, 0x00, 0x7C, 0x02, 0x00, 0x05}, "Vitalink Diagnostics"},
    {{0x09, 0x00, 0x7C, 0x05, 0x00, 0x01}, "Vitalink Gateway"},
    {{0x09, 0x00, 0x7C, 0x05, 0x00, 0x02}, "Vitalink Network Validation"},
    {{0x09, 0x00, 0x87, 0x80, 0xFF, 0xFF}, "Xyplex Terminal Servers"},
    {{0x09, 0x00, 0x87, 0x90, 0xFF, 0xFF}, "Xyplex Terminal Servers"},
    {{0xAB, 0x00, 0x00, 0x01, 0x00, 0x00}, "DEC MOP Dump/Load Assistance"},
    {{0xAB, 0x00, 0x00, 0x02, 0x00, 0x00}, "DEC MOP Remote Console"},
    {{0xAB, 0x00, 0x00, 0x03, 0x00, 0x00}, "DECNET Phase IV Hello"},
    {{0xAB, 0x00, 0x00, 0x04, 0x00, 0x00}, "DECNET Phase IV Router Hello"},
    {{0xAB, 0x00, 0x03, 0x00, 0x00, 0x00}, "DEC Local Area Transport"},
    {{0xCF, 0x00, 0x00, 0x00, 0x00, 0x00}, "Configuration Test Protocol"},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "Ethernet Broadcast"},
};
static_assert(sizeof(kWellKnownMacs) / sizeof(kWellKnownMacs[0]) == 79);

uint64_t MacValue(const BYTE* mac)
{
    uint64_t value = 0;
    for (int i = 0; i < 6; ++i)
        value = (value << 8) | mac[i];
    return value;
}

uint32_t OuiValue(const BYTE* mac)
{
    return (static_cast<uint32_t>(mac[0]) << 16) | (static_cast<uint32_t>(mac[1]) << 8) | mac[2];
}

// snprintf into a caller's buffer of width characters; nothing when there is no room at all.
template <typename... Args>
void Print(char* out, int width, const char* format, Args... args)
{
    if (width > 0)
        std::snprintf(out, static_cast<size_t>(width), format, args...);
}

// text into a caller's buffer of width characters, cut as snprintf cuts it.
void PrintText(char* out, int width, const char* text, size_t length)
{
    if (width <= 0)
        return;
    length = std::min(length, static_cast<size_t>(width - 1));
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The MAC and IPv4 texts, which every list row shows, are written without the printf family.
void PrintMac(char* out, int width, const BYTE* m)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    char text[17];
    for (int i = 0; i < 6; ++i) {
        text[i * 3] = kHex[m[i] >> 4];
        text[i * 3 + 1] = kHex[m[i] & 15];
        if (i < 5)
            text[i * 3 + 2] = ':';
    }
    PrintText(out, width, text, sizeof(text));
}

void PrintIPv4(char* out, int width, const BYTE* a)
{
    char text[15];
    size_t used = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            text[used++] = '.';
        const unsigned v = a[i];
        if (v >= 100)
            text[used++] = static_cast<char>('0' + v / 100);
        if (v >= 10)
            text[used++] = static_cast<char>('0' + v / 10 % 10);
        text[used++] = static_cast<char>('0' + v % 10);
    }
    PrintText(out, width, text, used);
}

void PrintIpx(char* out, int width, const BYTE* a)
{
    Print(out, width, "%2.2X-%2.2X-%2.2X-%2.2X:%2.2X-%2.2X-%2.2X-%2.2X-%2.2X-%2.2X", a[0], a[1], a[2], a[3], a[4], a[5],
          a[6], a[7], a[8], a[9]);
}

unsigned AppleTalkNetwork(const BYTE* a)
{
    return (static_cast<unsigned>(a[0]) << 8) | a[1];
}
}  // namespace

void CNetworkNames::FormatAddress(uint32_t type, const BYTE* a, char* out, size_t size)
{
    const int width = static_cast<int>(size);
    switch (type) {
    case NAME_TYPE_IPV4:
        PrintIPv4(out, width, a);
        break;
    case NAME_TYPE_IPV6:
        Print(out, width, "%X:%X:%X:%X:%X:%X:%X:%X", (a[0] << 8) | a[1], (a[2] << 8) | a[3], (a[4] << 8) | a[5],
              (a[6] << 8) | a[7], (a[8] << 8) | a[9], (a[10] << 8) | a[11], (a[12] << 8) | a[13], (a[14] << 8) | a[15]);
        break;
    case NAME_TYPE_IPX:
        PrintIpx(out, width, a);
        break;
    case NAME_TYPE_NETBIOS:
        Print(out, width, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X NetBIOS", a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    case NAME_TYPE_APPLETALK:
        Print(out, width, "AT-%u.%u AppleTalk", AppleTalkNetwork(a), a[2]);
        break;
    default:
        PrintMac(out, width, a);
        break;
    }
}

void CNetworkNames::FormatRecordAddress(const NETWORK_NAME_RECORD& record, char* out, size_t size)
{
    NAME_KEY key;
    MakeRecordKey(record, &key);
    FormatAddress(record.Type, key.Bytes, out, size);
}

char* CNetworkNames::FormatIPv6(const BYTE* a, const char* name, char* out, int width)
{
    unsigned groups[8];
    for (int i = 0; i < 8; ++i)
        groups[i] = (static_cast<unsigned>(a[2 * i]) << 8) | a[2 * i + 1];

    char text[80 + NETWORK_NAME_LENGTH];
    size_t used = 0;
    auto append = [&](const char* piece) {
        const size_t n = std::strlen(piece);
        std::memcpy(text + used, piece, n);
        used += n;
    };

    int lastNonZero = -1;
    for (int i = 0; i < 8; ++i)
        if (groups[i] != 0)
            lastNonZero = i;
    if (lastNonZero < 0) {
        append("::0.0.0.0");
    } else {
        // The first run of two or more zero groups that a non-zero group follows becomes "::".
        int runStart = -1;
        int runEnd = -1;
        for (int i = 0; i < lastNonZero && runStart < 0; ++i) {
            if (groups[i] != 0 || groups[i + 1] != 0)
                continue;
            int j = i;
            while (groups[j] == 0)
                ++j;
            runStart = i;
            runEnd = j;
        }
        // Trailing zero groups become "::" only when nothing was compressed before.
        const int end = runStart < 0 && lastNonZero < 7 ? lastNonZero + 1 : 8;
        char piece[8];
        for (int i = 0; i < end; ++i) {
            if (i == runStart) {
                append("::");
                i = runEnd - 1;
                continue;
            }
            if (used > 0 && text[used - 1] != ':')
                append(":");
            std::snprintf(piece, sizeof(piece), "%X", groups[i]);
            append(piece);
        }
        if (end < 8)
            append("::");
    }
    text[used] = '\0';
    if (width < 0)
        width = static_cast<int>(used + 4 + (name != nullptr ? std::strlen(name) : 0));
    if (name != nullptr)
        Print(out, width, "%s (%s)", text, name);
    else
        Print(out, width, "%s", text);
    return out;
}

void CNetworkNames::FormatPlainAddress(uint32_t kind, const BYTE* a, bool macDecorations, char* out, int width) const
{
    switch (kind) {
    case NAME_TYPE_IPV4:
        PrintIPv4(out, width, a);
        return;
    case NAME_TYPE_IPV6:
        FormatIPv6(a, nullptr, out, width);
        return;
    case NAME_TYPE_IPX:
        PrintIpx(out, width, a);
        return;
    case NAME_TYPE_APPLETALK:
        Print(out, width, "AT-%u.%u", AppleTalkNetwork(a), a[2]);
        return;
    default:
        break;
    }
    if (macDecorations) {
        NETWORK_NAME_OPTIONS options;
        {
            CSingleLock lock(m_Lock);
            options.ShowHostName = m_Options.ShowHostName;
            options.ShowAdapterVendor = m_Options.ShowAdapterVendor;
        }
        char wellKnown[MAC_NAME_TEXT_SIZE];
        if (options.ShowHostName != 0 && GetWellKnownMacName(a, wellKnown)) {
            Print(out, width, "%s", wellKnown);
            return;
        }
        if (options.ShowAdapterVendor != 0) {
            if (const char* prefix = m_MacPrefixNames.Find(OuiValue(a))) {
                Print(out, width, "%s %2.2X:%2.2X:%2.2X", prefix, a[3], a[4], a[5]);
                return;
            }
        }
    }
    PrintMac(out, width, a);
}

BOOL CNetworkNames::FormatAddressDisplay(int etherType, const BYTE* address, const char* name, char* out, int width) const
{
    DWORD showName = 0;
    DWORD showBoth = 0;
    {
        CSingleLock lock(m_Lock);
        showName = m_Options.ShowHostName;
        showBoth = m_Options.ShowHostNameAndAddress;
    }
    if (showBoth != 0)
        return FormatAddressWithName(etherType, address, name, out, width);
    if (showName != 0 && name != nullptr && name[0] != '\0') {
        Print(out, width, "%s", name);
        return TRUE;
    }
    FormatPlainAddress(NameTypeFromEtherType(etherType), address, true, out, width);
    return TRUE;
}

BOOL CNetworkNames::FormatAddressWithName(int etherType, const BYTE* a, const char* name, char* out, int width) const
{
    const uint32_t kind = NameTypeFromEtherType(etherType);
    if (name == nullptr || name[0] == '\0') {
        FormatPlainAddress(kind, a, false, out, width);
        return FALSE;
    }
    switch (kind) {
    case NAME_TYPE_IPV4:
        Print(out, width, "%u.%u.%u.%u (%s)", a[0], a[1], a[2], a[3], name);
        break;
    case NAME_TYPE_IPV6:
        FormatIPv6(a, name, out, width);
        break;
    case NAME_TYPE_IPX:
        Print(out, width, "%2.2X-%2.2X-%2.2X-%2.2X:%2.2X-%2.2X-%2.2X-%2.2X-%2.2X-%2.2X (%s)", a[0], a[1], a[2], a[3],
              a[4], a[5], a[6], a[7], a[8], a[9], name);
        break;
    case NAME_TYPE_APPLETALK:
        Print(out, width, "AT-%u.%u (%s)", AppleTalkNetwork(a), a[2], name);
        break;
    default:
        Print(out, width, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X (%s)", a[0], a[1], a[2], a[3], a[4], a[5], name);
        break;
    }
    return TRUE;
}

BOOL CNetworkNames::GetWellKnownMacName(const BYTE* m, char* out) const
{
    const int width = MAC_NAME_TEXT_SIZE;
    if (m[0] == 0x01 && m[1] == 0x00 && m[2] == 0x5E) {
        Print(out, width, m[3] < 0x80 ? "IP Multicast %2.2X:%2.2X:%2.2X" : "IP Reserved %2.2X:%2.2X:%2.2X", m[3], m[4],
              m[5]);
        return TRUE;
    }
    static const BYTE kSpanning[5] = {0x01, 0x80, 0xC2, 0x00, 0x00};
    if (std::memcmp(m, kSpanning, 5) == 0 && m[5] >= 1 && m[5] <= 15) {
        Print(out, width, "802.1 Spanning Multicast (%u)", m[5]);
        return TRUE;
    }
    static const BYTE kAppleTalkZone[5] = {0x09, 0x00, 0x07, 0x00, 0x00};
    if (std::memcmp(m, kAppleTalkZone, 5) == 0) {
        Print(out, width, "AppleTalk Zone Multicast (%u)", m[5]);
        return TRUE;
    }
    if (m[0] == 0x33 && m[1] == 0x33) {
        Print(out, width, "IPv6 Neighbor Discovery %2.2X:%2.2X:%2.2X:%2.2X", m[2], m[3], m[4], m[5]);
        return TRUE;
    }
    const auto found = m_WellKnownMacs.find(MacValue(m));
    if (found == m_WellKnownMacs.end())
        return FALSE;
    Print(out, width, "%s", found->second);
    return TRUE;
}

char* CNetworkNames::GetVendorName(const BYTE* mac, char* out) const
{
    const char* found = m_VendorNames.Find(OuiValue(mac));
    Print(out, MAC_NAME_TEXT_SIZE, "%s", found != nullptr ? found : "unknown vendor");
    return out;
}

// Exposed to the list loader: the built-in rows go into the table only when MACNAMES.INI was read.
void EnterWellKnownMacs(std::unordered_map<uint64_t, const char*>* table)
{
    for (const WELL_KNOWN_MAC_ENTRY& entry : kWellKnownMacs)
        table->emplace(MacValue(entry.Mac), entry.Name);
}
