#include "NetworkNameRows.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "LocaleFormatter.h"
#include "NetworkNames.h"

namespace {

const char* const kNamesHeadings[NAME_LIST_COLUMNS] = {"Name", "Type", "Protocol Address", "Last Updated"};
const char* const kSelectHeadings[NAME_LIST_COLUMNS] = {"Name", "Address", "Type", "Last Updated"};

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int CompareBytes(const BYTE* a, const BYTE* b, size_t count)
{
    return Sign(std::memcmp(a, b, count));
}

int CompareText(const char* a, const char* b)
{
    return Sign(strcasecmp(a, b));
}

int CompareTypes(const NETWORK_NAME_RECORD& a, const NETWORK_NAME_RECORD& b)
{
    return CompareText(GetNetworkNameTypeText(a.Type), GetNetworkNameTypeText(b.Type));
}

// Two records of the same type by their addresses.
int CompareAddresses(NameListKind kind, const NETWORK_NAME_RECORD& a, const NETWORK_NAME_RECORD& b)
{
    switch (a.Type) {
    case NAME_TYPE_MAC:
    case NAME_TYPE_NETBIOS:
        return CompareBytes(a.MacAddress, b.MacAddress, 6);
    case NAME_TYPE_IPV4:
        return CompareBytes(a.ProtocolAddress, b.ProtocolAddress, 4);
    case NAME_TYPE_IPX:
        return CompareBytes(a.ProtocolAddress, b.ProtocolAddress, 10);
    case NAME_TYPE_APPLETALK:
        if (const int network = CompareBytes(a.ProtocolAddress, b.ProtocolAddress, 2); network != 0)
            return network;
        return Sign(static_cast<int>(a.ProtocolAddress[2]) - static_cast<int>(b.ProtocolAddress[2]));
    case NAME_TYPE_IPV6:
        return kind == NameListKind::Names ? CompareBytes(a.ProtocolAddress, b.ProtocolAddress, 16) : 0;
    default:
        return 0;
    }
}

int64_t Ticks(const NETWORK_NAME_RECORD& record)
{
    return static_cast<int64_t>((static_cast<uint64_t>(record.LastUpdated.dwHighDateTime) << 32) |
                                record.LastUpdated.dwLowDateTime);
}

std::string MacText(const BYTE* mac)
{
    char text[32];
    std::snprintf(text, sizeof text, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

std::string IPv4Text(const BYTE* p)
{
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
    return text;
}

std::string IpxText(const BYTE* p)
{
    char text[40];
    std::snprintf(text, sizeof text, "%2.2X-%2.2X-%2.2X-%2.2X:%2.2X-%2.2X-%2.2X-%2.2X-%2.2X-%2.2X", p[0], p[1], p[2],
                  p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    return text;
}

std::string AppleTalkText(const BYTE* p)
{
    char text[20];
    std::snprintf(text, sizeof text, "AT-%u.%u", static_cast<unsigned>(p[0] << 8 | p[1]), p[2]);
    return text;
}

std::string KeyOfRecord(const NETWORK_NAME_RECORD& record)
{
    char text[ADDRESS_TEXT_SIZE];
    CNetworkNames::FormatRecordAddress(record, text, sizeof text);
    return std::to_string(record.Type) + "/" + text;
}

}  // namespace

const char* NameListHeading(NameListKind kind, int column)
{
    if (column < 0 || column >= NAME_LIST_COLUMNS)
        return "";
    return kind == NameListKind::Names ? kNamesHeadings[column] : kSelectHeadings[column];
}

const char* GetNetworkNameTypeText(uint32_t type)
{
    switch (type) {
    case NAME_TYPE_MAC:
        return "MAC";
    case NAME_TYPE_IPV4:
        return "IPv4";
    case NAME_TYPE_IPV6:
        return "IPv6";
    case NAME_TYPE_IPX:
        return "IPX";
    case NAME_TYPE_NETBIOS:
        return "NetBIOS";
    case NAME_TYPE_APPLETALK:
        return "AppleTalk";
    default:
        return "Type N/A";
    }
}

std::string NameListAddressText(NameListKind kind, const NETWORK_NAME_RECORD& record)
{
    switch (record.Type) {
    case NAME_TYPE_IPV4:
        return IPv4Text(record.ProtocolAddress);
    case NAME_TYPE_IPX:
        return IpxText(record.ProtocolAddress);
    case NAME_TYPE_IPV6:
        if (kind == NameListKind::Names) {
            char text[ADDRESS_TEXT_SIZE];
            return CNetworkNames::FormatIPv6(record.ProtocolAddress, nullptr, text, sizeof text);
        }
        break;
    case NAME_TYPE_APPLETALK:
        if (kind == NameListKind::Names)
            return AppleTalkText(record.ProtocolAddress);
        break;
    default:
        break;
    }
    return MacText(record.MacAddress);
}

std::string EditDialogAddressText(const NETWORK_NAME_RECORD& record)
{
    const BYTE* p = record.ProtocolAddress;
    switch (record.Type) {
    case NAME_TYPE_IPV4:
        return IPv4Text(p);
    case NAME_TYPE_IPV6: {
        char text[48];
        std::snprintf(text, sizeof text, "%X:%X:%X:%X:%X:%X:%X:%X", p[0] << 8 | p[1], p[2] << 8 | p[3],
                      p[4] << 8 | p[5], p[6] << 8 | p[7], p[8] << 8 | p[9], p[10] << 8 | p[11], p[12] << 8 | p[13],
                      p[14] << 8 | p[15]);
        return text;
    }
    case NAME_TYPE_IPX:
        return IpxText(p);
    case NAME_TYPE_APPLETALK:
        return AppleTalkText(p);
    default:
        return MacText(record.MacAddress);
    }
}

std::string NameListNameText(NameListKind kind, const NETWORK_NAME_RECORD& record)
{
    std::string text(record.Name, strnlen(record.Name, NETWORK_NAME_LENGTH));
    if (text.empty())
        return "(name not specified)";
    if (kind == NameListKind::Names && record.UserNamed)
        text += '*';
    return text;
}

std::string NameListCellText(NameListKind kind, const NETWORK_NAME_RECORD& record, int column,
                             const CLocaleFormatter& formatter)
{
    switch (column) {
    case 0:
        return NameListNameText(kind, record);
    case 1:
        return kind == NameListKind::Names ? GetNetworkNameTypeText(record.Type) : NameListAddressText(kind, record);
    case 2:
        return kind == NameListKind::Names ? NameListAddressText(kind, record) : GetNetworkNameTypeText(record.Type);
    case 3: {
        char text[ADDRESS_TEXT_SIZE];
        formatter.FormatDateTime(Ticks(record), sizeof text, text,
                                 kind == NameListKind::Names ? TIME_PRECISION_MILLISECONDS
                                                             : TIME_PRECISION_MICROSECONDS);
        return text;
    }
    default:
        return "";
    }
}

int CompareNameRows(NameListKind kind, const NETWORK_NAME_RECORD& a, const NETWORK_NAME_RECORD& b, int column)
{
    const int addressColumn = kind == NameListKind::Names ? 2 : 1;
    const int typeColumn = kind == NameListKind::Names ? 1 : 2;
    if (column == 0) {
        if (const int byName = CompareText(a.Name, b.Name); byName != 0)
            return byName;
        return a.Type == b.Type ? CompareAddresses(kind, a, b) : CompareTypes(a, b);
    }
    if (column == typeColumn) {
        if (const int byType = CompareTypes(a, b); byType != 0)
            return byType;
        return CompareText(a.Name, b.Name);
    }
    if (column == addressColumn) {
        if (const int byType = CompareTypes(a, b); byType != 0)
            return byType;
        return a.Type == b.Type ? CompareAddresses(kind, a, b) : 0;
    }
    if (column == 3) {
        const int64_t ta = Ticks(a);
        const int64_t tb = Ticks(b);
        if (ta != tb)
            return ta > tb ? 1 : -1;
        return CompareText(a.Name, b.Name);
    }
    return 0;
}

void SortNameRows(NameListKind kind, std::vector<NETWORK_NAME_RECORD>* rows, int column, bool ascending)
{
    std::stable_sort(rows->begin(), rows->end(), [&](const NETWORK_NAME_RECORD& a, const NETWORK_NAME_RECORD& b) {
        const int order = CompareNameRows(kind, a, b, column);
        return ascending ? order < 0 : order > 0;
    });
}

int FindNameRow(const std::vector<NETWORK_NAME_RECORD>& rows, const char* name, uint32_t type, const BYTE* address)
{
    if (name == nullptr || *name == '\0')
        return -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const NETWORK_NAME_RECORD& row = rows[i];
        if (row.Name[0] == '\0' || strncasecmp(row.Name, name, NETWORK_NAME_LENGTH) != 0)
            continue;
        bool same = true;
        if (address != nullptr) {
            if (type == NAME_TYPE_IPV4)
                same = std::memcmp(row.ProtocolAddress, address, 4) == 0;
            else if (type == NAME_TYPE_IPX)
                same = std::memcmp(row.ProtocolAddress, address, 10) == 0;
            else if (type == NAME_TYPE_MAC)
                same = std::memcmp(row.MacAddress, address, 6) == 0;
        }
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<NETWORK_NAME_RECORD> WithoutRows(const std::vector<NETWORK_NAME_RECORD>& rows,
                                             const std::vector<int>& selected)
{
    const std::set<int> drop(selected.begin(), selected.end());
    std::vector<NETWORK_NAME_RECORD> kept;
    kept.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!drop.contains(static_cast<int>(i)))
            kept.push_back(rows[i]);
    return kept;
}

std::vector<NETWORK_NAME_RECORD> MergeNameRows(const std::vector<NETWORK_NAME_RECORD>& rows,
                                               const std::vector<NETWORK_NAME_RECORD>& opened,
                                               const std::vector<NETWORK_NAME_RECORD>& current)
{
    std::set<std::string> seen;
    for (const NETWORK_NAME_RECORD& record : opened)
        seen.insert(KeyOfRecord(record));
    std::set<std::string> held;
    std::vector<NETWORK_NAME_RECORD> merged;
    for (const NETWORK_NAME_RECORD& row : rows)
        if (held.insert(KeyOfRecord(row)).second)
            merged.push_back(row);
    for (const NETWORK_NAME_RECORD& record : current) {
        const std::string key = KeyOfRecord(record);
        if (!seen.contains(key) && held.insert(key).second)
            merged.push_back(record);
    }
    if (merged.size() > static_cast<size_t>(MAX_NETWORK_NAMES))
        merged.resize(MAX_NETWORK_NAMES);
    return merged;
}


std::vector<NETWORK_NAME_RECORD> WithRecords(const std::vector<NETWORK_NAME_RECORD>& rows,
                                             const std::vector<NETWORK_NAME_RECORD>& records, size_t limit)
{
    std::vector<NETWORK_NAME_RECORD> out = rows;
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < out.size(); ++i)
        index.emplace(KeyOfRecord(out[i]), i);
    for (const NETWORK_NAME_RECORD& record : records) {
        const std::string key = KeyOfRecord(record);
        if (const auto found = index.find(key); found != index.end()) {
            out[found->second] = record;
        } else if (out.size() < limit) {
            index.emplace(key, out.size());
            out.push_back(record);
        }
    }
    return out;
}
