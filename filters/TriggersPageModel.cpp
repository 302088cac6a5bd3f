#include "TriggersPageModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "FieldValidators.h"
#include "ProtocolTree.h"
#include "TriggerAddressText.h"

namespace {

using P = PACKET_FILTER_BLOCK;
#define WORD_AT(member) static_cast<int>(offsetof(P, member))

constexpr TRIGGER_PACKET_ROW kPacketRows[TRIGGER_PACKET_ROWS] = {
    {"Packet Sizes", -1, 0},
    {"0 to 64 bytes", WORD_AT(SizeClass[0]), 0},
    {"65 to 127 bytes", WORD_AT(SizeClass[1]), 0},
    {"128 to 255 bytes", WORD_AT(SizeClass[2]), 0},
    {"256 to 511 bytes", WORD_AT(SizeClass[3]), 0},
    {"512 to 1023 bytes", WORD_AT(SizeClass[4]), 0},
    {"> 1024 bytes", WORD_AT(SizeClass[5]), 0},
    {"Packet Types", -1, 7},
    {"Normal", WORD_AT(Normal), 7},
    {"Oversized", WORD_AT(Oversized), 7},
    {"Undersized", WORD_AT(Undersized), 7},
    {"Frame Types", -1, 11},
    {"Ethernet II", WORD_AT(EthernetII), 11},
    {"Ethernet 802.2", WORD_AT(Ethernet8022), 11},
    {"Ethernet 802.3", WORD_AT(Ethernet8023Raw), 11},
    {"Ethernet SNAP", WORD_AT(EthernetSnap), 11},
    {"Address Types", -1, 16},
    {"Broadcast", WORD_AT(Broadcast), 16},
    {"Multicast", WORD_AT(Multicast), 16},
    {"Unicast", WORD_AT(Unicast), 16},
};

constexpr const char* kKinds[] = {"AppleTalk", "IPv4", "IPv6", "IPX", "MAC"};
constexpr const char* kStatistics[] = {"KB/Sec", "Packets/Sec", "Utilization"};

#undef WORD_AT

DWORD& PacketWord(PACKET_FILTER_BLOCK& block, int row)
{
    return *reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(&block) + kPacketRows[row].WordOffset);
}

bool IsPacketCheckRow(int row)
{
    return kPacketRows[row].WordOffset >= 0;
}

// A check box stores 0 or 1; an unchanged check keeps the stored word as it was.
void StoreCheck(DWORD& word, bool on)
{
    if ((word != 0) != on)
        word = on ? 1 : 0;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

template <size_t N>
void StoreText(char (&field)[N], const std::string& text)
{
    const std::string cut = text.substr(0, N - 1);
    if (std::string(field, strnlen(field, N)) == cut)
        return;
    std::memset(field, 0, N);
    std::memcpy(field, cut.data(), cut.size());
}

}  // namespace

CTriggersPageModel::CTriggersPageModel(CCaptureFilterProfiles& store)
    : CProfilePageModel(store), m_Protocols(PROTOCOL_TABLE_ROWS, false), m_Packets(TRIGGER_PACKET_ROWS, false)
{
}

const TRIGGER_PACKET_ROW& CTriggersPageModel::PacketRow(int row)
{
    return kPacketRows[std::clamp(row, 0, TRIGGER_PACKET_ROWS - 1)];
}

const char* CTriggersPageModel::KindName(DWORD kind)
{
    return kind < std::size(kKinds) ? kKinds[kind] : "";
}

const char* CTriggersPageModel::StatisticName(DWORD statistic)
{
    return statistic < std::size(kStatistics) ? kStatistics[statistic] : "";
}

int CTriggersPageModel::NameTypeOfKind(DWORD kind)
{
    constexpr int kNameTypes[] = {6, 2, 3, 4, 1};  // AppleTalk, IPv4, IPv6, IPX, MAC
    static_assert(std::size(kNameTypes) == std::size(kKinds));
    return kind < std::size(kNameTypes) ? kNameTypes[kind] : 0;
}

void CTriggersPageModel::SelectKind(DWORD kind)
{
    if (kind >= std::size(kKinds) || kind == m_Kind)
        return;
    m_Kind = kind;
    for (Node& node : m_Nodes) {
        node.Text.clear();
        node.Address.fill(0);
    }
}

void CTriggersPageModel::TypeNodeText(int node, const std::string& text)
{
    Node& target = m_Nodes[Index(node)];
    target.Text = text;
    target.Address.fill(0);
}

void CTriggersPageModel::PickNode(int node, const std::string& text, const BYTE* address)
{
    Node& target = m_Nodes[Index(node)];
    std::copy_n(address, target.Address.size(), target.Address.begin());
    target.Text = text.empty() ? TriggerAddressToText(static_cast<int>(m_Kind), address) : text;
}

void CTriggersPageModel::SelectStatistic(DWORD statistic)
{
    if (statistic >= std::size(kStatistics))
        return;
    if (statistic != m_Statistic)
        Value.assign(1, '0');  // not a literal assignment: GCC 12 warns falsely of an overlap
    m_Statistic = statistic;
}

bool CTriggersPageModel::ProtocolRowHasCheck(int row)
{
    const PROTOCOL_TABLE_ENTRY* entry = GetProtocolEntry(row);
    return entry != nullptr && entry->leaf != 0;
}

void CTriggersPageModel::CheckProtocol(int row, bool on)
{
    if (ProtocolRowHasCheck(row))
        m_Protocols.at(row) = on;
}

std::vector<int> CTriggersPageModel::CheckAllProtocols(bool on)
{
    std::vector<int> changed;
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
        if (ProtocolRowHasCheck(row) && m_Protocols[row] != on) {
            m_Protocols[row] = on;
            changed.push_back(row);
        }
    }
    return changed;
}

void CTriggersPageModel::CheckPacket(int row, bool on)
{
    if (row >= 0 && row < TRIGGER_PACKET_ROWS && IsPacketCheckRow(row))
        m_Packets[row] = on;
}

void CTriggersPageModel::LoadFields(const CAPTURE_FILTER_PROFILE& record)
{
    OnAddresses = record.TriggerOnAddresses != 0;
    OnStatistic = record.TriggerOnStatistic != 0;
    OnPacket = record.TriggerOnPacket != 0;
    OnProtocol = record.TriggerOnProtocol != 0;

    const ADDRESS_FILTER_NODES& nodes = record.TriggerAddresses;
    m_Kind = std::min<DWORD>(nodes.Kind, ADDRESS_KIND_MAC);
    m_Nodes[0].Text.assign(nodes.Node1Text, strnlen(nodes.Node1Text, sizeof(nodes.Node1Text)));
    m_Nodes[1].Text.assign(nodes.Node2Text, strnlen(nodes.Node2Text, sizeof(nodes.Node2Text)));
    std::copy_n(nodes.Address1, 16, m_Nodes[0].Address.begin());
    std::copy_n(nodes.Address2, 16, m_Nodes[1].Address.begin());
    Direction = std::min<DWORD>(nodes.Direction & 0xFF, FILTER_DIRECTION_2_TO_1);

    m_Statistic = std::min<DWORD>(record.TriggerStatistic, TRIGGER_UTILISATION);
    Sense = record.TriggerSense != 0 ? TRIGGER_BELOW : TRIGGER_ABOVE;
    Value = std::to_string(record.TriggerThreshold);

    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row)
        m_Protocols[row] = ProtocolRowHasCheck(row) && record.TriggerProtocolFlags[row] != 0;
    PACKET_FILTER_BLOCK packets = record.TriggerPacketFilter;
    for (int row = 0; row < TRIGGER_PACKET_ROWS; ++row)
        m_Packets[row] = IsPacketCheckRow(row) && PacketWord(packets, row) != 0;

    m_MessageId = 0;
    m_Message.clear();
    m_Focus = FIELD_NONE;
}

void CTriggersPageModel::StoreFields(CAPTURE_FILTER_PROFILE& record)
{
    DWORD groups = 0;
    StoreCheck(record.TriggerOnAddresses, OnAddresses);
    StoreCheck(record.TriggerOnStatistic, OnStatistic);
    StoreCheck(record.TriggerOnPacket, OnPacket);
    StoreCheck(record.TriggerOnProtocol, OnProtocol);

    if (OnAddresses) {
        ++groups;
        ADDRESS_FILTER_NODES& nodes = record.TriggerAddresses;
        nodes.Kind = m_Kind;
        StoreText(nodes.Node1Text, Trimmed(m_Nodes[0].Text));
        StoreText(nodes.Node2Text, Trimmed(m_Nodes[1].Text));
        std::copy(m_Nodes[0].Address.begin(), m_Nodes[0].Address.end(), nodes.Address1);
        std::copy(m_Nodes[1].Address.begin(), m_Nodes[1].Address.end(), nodes.Address2);
        nodes.Direction = (nodes.Direction & ~DWORD{0xFF}) | Direction;
    }
    if (OnStatistic) {
        ++groups;
        record.TriggerStatistic = m_Statistic;
        record.TriggerSense = Sense;
        record.TriggerThreshold = static_cast<DWORD>(std::strtoul(Trimmed(Value).c_str(), nullptr, 10));
    }
    if (OnProtocol) {
        bool any = false;
        for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
            if (!ProtocolRowHasCheck(row))
                continue;
            StoreCheck(record.TriggerProtocolFlags[row], m_Protocols[row]);
            any = any || m_Protocols[row];
        }
        if (any)
            ++groups;
    }
    if (OnPacket) {
        // The group switches and the user range are left as they are.
        int lastCounted = -1;
        for (int row = 0; row < TRIGGER_PACKET_ROWS; ++row) {
            if (!IsPacketCheckRow(row))
                continue;
            StoreCheck(PacketWord(record.TriggerPacketFilter, row), m_Packets[row]);
            if (m_Packets[row] && kPacketRows[row].Group != lastCounted) {
                lastCounted = kPacketRows[row].Group;
                ++groups;
            }
        }
    }
    record.TriggerGroupCount = groups;
}

bool CTriggersPageModel::Fail(UINT id, std::string message, Field field)
{
    m_MessageId = id;
    m_Message = std::move(message);
    m_Focus = field;
    return false;
}

bool CTriggersPageModel::CheckNode(int node)
{
    Node& target = m_Nodes[Index(node)];
    const bool unset = std::all_of(target.Address.begin(), target.Address.end(), [](BYTE b) { return b == 0; });
    if (!unset)
        return true;
    const int kind = static_cast<int>(m_Kind);
    UINT id = 0;
    std::string message;
    if (!TriggerAddressFromText(kind, Trimmed(target.Text), target.Address.data(), &id, &message))
        return Fail(id, message, node == 2 ? FIELD_NODE2 : FIELD_NODE1);
    return true;
}

bool CTriggersPageModel::Validate()
{
    m_MessageId = 0;
    m_Message.clear();
    m_Focus = FIELD_NONE;
    if (OnAddresses && (!CheckNode(1) || !CheckNode(2)))
        return false;
    if (OnStatistic) {
        const int minimum = Sense == TRIGGER_BELOW ? 1 : 0;
        const int maximum = m_Statistic == TRIGGER_UTILISATION ? 100 : 5000;
        std::string trimmed;
        std::string message;
        if (!ValidateIntRangeTrimmed(Value.c_str(), minimum, maximum, &trimmed, &message))
            return Fail(IDS_INT_RANGE, message, FIELD_VALUE);
    }
    return true;
}
