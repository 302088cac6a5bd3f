#include "CaptureFilterProfiles.h"

#include <climits>
#include <cstring>
#include <unistd.h>

#include "EtherTypes.h"
#include "IPProtocols.h"
#include "ProtocolRowRules.h"
#include "ServiceRows.h"

namespace {
// Default severity by diagnosis event kind (group rows 0, 36 and 49 included).
constexpr int16_t kDefaultSeverity[DIAGNOSIS_EVENT_ROWS] = {
    0, 2, 3, 2, 1, 2, 2, 2, 2, 3, 3, 3, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1,  // 0-23
    2, 1, 3, 2, 1, 2, 1, 3, 2, 1, 2, 1, 0, 2, 2, 2, 0, 2, 0, 0, 0, 2, 2, 0,  // 24-47
    2, 0, 2, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1,     // 48-70
};

struct KindValue {
    int Kind;
    int16_t Value;
};

constexpr int kSlowConnectKinds[] = {3, 12, 14, 16, 18, 20, 22, 24, 27, 29, 32, 34};
constexpr int kSlowResponseKinds[] = {4, 13, 15, 17, 19, 21, 23, 25, 28, 30, 33, 35};
constexpr KindValue kOtherThresholds[] = {{38, 150}, {39, 1}, {40, 10}, {43, 15}, {45, 250},
                                          {46, 10},  {47, 50}, {48, 250}, {68, 1}, {69, 1}};
constexpr int kHttpNotFoundKind = 7;

// Record bytes that each file version stored: the newer fields were appended.
constexpr size_t kRecordBytes0x500 = offsetof(CAPTURE_FILTER_PROFILE, DataFilePath);
constexpr size_t kRecordBytes0x501 = offsetof(CAPTURE_FILTER_PROFILE, Diagnosis);
static_assert(kRecordBytes0x500 == 12744 && kRecordBytes0x501 == 13044);

void SetRows(DWORD* flags, int first, int last, DWORD value = 1)
{
    for (int row = first; row <= last; ++row)
        flags[row] = value;
}

void SetPacketFilterDefaults(PACKET_FILTER_BLOCK& block, DWORD minimum, DWORD maximum)
{
    // Every word from the first size class to the last frame format is a flag (reserved ones included).
    DWORD* words = reinterpret_cast<DWORD*>(&block);
    block.SizeClassesInForce = 1;
    block.UserRangeInForce = 0;
    for (size_t i = offsetof(PACKET_FILTER_BLOCK, SizeClass) / 4; i < offsetof(PACKET_FILTER_BLOCK, RangeMinimum) / 4; ++i)
        words[i] = 1;
    block.RangeMinimum = minimum;
    block.RangeMaximum = maximum;
}

void SetCaptureFileDefaults(CAPTURE_FILE_OPTIONS& options)
{
    options.SingleLimitMB = 10;
    options.MultipleLimitMB = 10;
    options.NewFileUnit = 3;
    options.NewFileAmount = 15;
    options.KeepCount = 10;
}

void CopyText(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

template <size_t N>
void Terminate(char (&field)[N])
{
    TerminateTextField(field, N);
}

void TerminateCaptureFile(CAPTURE_FILE_OPTIONS& options)
{
    Terminate(options.FileName);
    Terminate(options.BaseFileName);
}

void TerminateNodes(ADDRESS_FILTER_NODES& nodes)
{
    Terminate(nodes.Node1Text);
    Terminate(nodes.Node2Text);
}

// A BOOTP service selects DHCP too: the cookie that tells them apart is in frames, not in list rows.
void SelectDhcpRow(int service, bool ipv6, DWORD* flags)
{
    if (service == PORT_SERVICE_BOOTPS || service == PORT_SERVICE_BOOTPC)
        flags[ipv6 ? ROW_UDP6_DHCP : ROW_UDP_DHCP] = 1;
}

// Sets the row of the first service that the port pair matches; without a match the "other" row, and
// port rule 0 becomes a manual rule of the two ports.
void SelectServiceRows(const IServiceMatcher& ports, bool ipv6, int ipProtocol, const CAPTURE_ITEM& item,
                       CAPTURE_FILTER_PROFILE* out)
{
    const UINT portA = static_cast<UINT>(item.Port1);
    const UINT portB = static_cast<UINT>(item.Port2);
    for (const SERVICE_ROWS& service : GetServiceRowTable(ipProtocol)) {
        const PROTOCOL_ROW row = service.RowFor(ServiceRowUse::FilterFromItem, ipv6);
        if (row == NO_PROTOCOL_ROW)
            continue;
        if (ports.MatchService(portA, portB, ipProtocol, service.Service)) {
            out->ProtocolFlags[row] = 1;
            SelectDhcpRow(service.Service, ipv6, out->ProtocolFlags);
            return;
        }
    }
    out->ProtocolFlags[GetOtherServiceRow(ipProtocol, ipv6)] = 1;
    PORT_FILTER_RULE& rule = out->PortRules[0];
    std::memset(rule.ProtocolName, 0, sizeof(rule.ProtocolName));
    std::strcpy(rule.ProtocolName, "(manual)");
    const LONG transport = ipProtocol == IP_PROTOCOL_TCP ? PORT_TRANSPORT_TCP : PORT_TRANSPORT_UDP;
    rule.Ports[0] = {item.Port1, transport};
    rule.Ports[1] = {item.Port2, transport};
    out->PortRuleCount = 1;
}

void SelectIpxRows(const CAPTURE_ITEM& item, DWORD* flags)
{
    if (item.Port1 == -1 && item.Port2 == -1) {
        SetRows(flags, ROW_IPX_DIAGNOSTIC, ROW_IPX_OTHER);
        return;
    }
    // The list row's sub-type is the NCP request type or the NLSP packet type, whichever its socket
    // makes it.
    flags[IpxSocketRow(item.Port1, item.Port2, item.SubType, item.SubType)] = 1;
}

void SelectIpv4Rows(const IServiceMatcher& ports, const CAPTURE_ITEM& item, CAPTURE_FILTER_PROFILE* out)
{
    DWORD* flags = out->ProtocolFlags;
    flags[ROW_IPV4] = 1;
    switch (item.SubType) {
    case IP_PROTOCOL_ICMP: SetRows(flags, ROW_ICMP, ROW_ICMP_OTHER); break;
    case IP_PROTOCOL_TCP:
    case IP_PROTOCOL_UDP: SelectServiceRows(ports, false, item.SubType, item, out); break;
    case -1: CCaptureFilterProfiles::SelectProtocolFamily(ETHERTYPE_IPV4, flags); break;
    default: flags[IPv4ProtocolRow(item.SubType)] = 1; break;
    }
}

void SelectIpv6Rows(const IServiceMatcher& ports, const CAPTURE_ITEM& item, CAPTURE_FILTER_PROFILE* out)
{
    DWORD* flags = out->ProtocolFlags;
    flags[ROW_IPV6] = 1;
    switch (item.SubType) {
    case IP_PROTOCOL_TCP:
    case IP_PROTOCOL_UDP: SelectServiceRows(ports, true, item.SubType, item, out); break;
    case IP_PROTOCOL_ICMPV6: SetRows(flags, ROW_ICMPV6, ROW_ICMPV6_OTHER); break;
    case -1: CCaptureFilterProfiles::SelectProtocolFamily(ETHERTYPE_IPV6, flags); break;
    default: flags[ROW_IPV6_OTHER] = 1; break;
    }
}

void SelectLlcRows(const CAPTURE_ITEM& item, DWORD* flags)
{
    if (item.LinkType == -1) {
        flags[ROW_SPANNING_TREE] = flags[ROW_CDP] = flags[ROW_CGMP] = flags[ROW_LLC] = 1;
        return;
    }
    flags[LlcRow(item.LinkType, item.LinkType == LLC_SAPS_SNAP ? item.SubType : -1)] = 1;
}

void SelectItemRows(const IServiceMatcher& ports, const CAPTURE_ITEM& item, CAPTURE_FILTER_PROFILE* out)
{
    DWORD* flags = out->ProtocolFlags;
    switch (item.EtherType) {
    case 0: CCaptureFilterProfiles::SetAllProtocols(flags, 1); break;
    case ETHERTYPE_OTHER_LLC: SelectLlcRows(item, flags); break;
    case ETHERTYPE_XNS: {
        const PROTOCOL_ROW row = XnsPacketTypeRow(item.LinkType);
        if (row != NO_PROTOCOL_ROW)
            flags[row] = 1;
        break;
    }
    case ETHERTYPE_IPV4: SelectIpv4Rows(ports, item, out); break;
    case ETHERTYPE_IPV6: SelectIpv6Rows(ports, item, out); break;
    case ETHERTYPE_IPX: SelectIpxRows(item, flags); break;
    default: flags[EtherTypeRow(item.EtherType)] = 1; break;
    }
}
}  // namespace

// --- the record -------------------------------------------------------------------------------------

std::string CCaptureFilterProfiles::DefaultDataFilePath()
{
    static const std::string path = [] {
        char exe[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        std::string folder = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
        const size_t slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
        return folder + "/DATA.TXT";
    }();
    return path;
}

void CaptureProfileTraits::SetDefaults(CAPTURE_FILTER_PROFILE& p)
{
    std::memset(static_cast<void*>(&p), 0, sizeof(p));
    p.Buffer.SizeKB = 2048;
    p.Buffer.Mode = 1;
    for (ADDRESS_FILTER_RULE& rule : p.AddressRules)
        rule.Nodes.Kind = ADDRESS_KIND_IPV4;
    for (PORT_FILTER_RULE& rule : p.PortRules) {
        for (PORT_FILTER_SLOT& slot : rule.Ports)
            slot = {-1, -1};
    }
    CCaptureFilterProfiles::SetAllProtocols(p.ProtocolFlags, 1);
    SetPacketFilterDefaults(p.PacketFilter, 14, 1514);
    p.TriggerAddresses.Kind = ADDRESS_KIND_IPV4;
    SetPacketFilterDefaults(p.TriggerPacketFilter, 0, 0);
    CCaptureFilterProfiles::SetAllProtocols(p.TriggerProtocolFlags, 1);
    p.PatternCombination = 1;
    SetCaptureFileDefaults(p.CaptureFile);
    SetCaptureFileDefaults(p.SecondCaptureFile);
    p.PayloadStoreCapacity = 3000;
    p.PayloadSizeThreshold = 1024;
    p.PayloadByteLimit = 1024;
    CopyText(p.DataFilePath, sizeof(p.DataFilePath), CCaptureFilterProfiles::DefaultDataFilePath());
    for (int kind = 0; kind < DIAGNOSIS_EVENT_ROWS; ++kind) {
        p.Diagnosis[kind].Enabled = kind != kHttpNotFoundKind;
        p.Diagnosis[kind].Severity = kDefaultSeverity[kind];
    }
    for (int kind : kSlowConnectKinds)
        p.Diagnosis[kind].Threshold = 1000;
    for (int kind : kSlowResponseKinds)
        p.Diagnosis[kind].Threshold = 150;
    for (const KindValue& kv : kOtherThresholds)
        p.Diagnosis[kv.Kind].Threshold = kv.Value;
}

size_t CaptureProfileTraits::RecordBytes(DWORD version)
{
    if (version == 0x500)
        return kRecordBytes0x500;
    if (version == 0x501)
        return kRecordBytes0x501;
    return sizeof(CAPTURE_FILTER_PROFILE);
}

void CaptureProfileTraits::Convert(DWORD version, const BYTE* bytes, CAPTURE_FILTER_PROFILE& record)
{
    // An older record fills the start; the fields it lacks keep their defaults.
    std::memcpy(static_cast<void*>(&record), bytes, RecordBytes(version));
}

bool CaptureProfileTraits::Check(CAPTURE_FILTER_PROFILE& p, std::string* why)
{
    if (p.AddressRuleCount > MAX_FILTER_RULES || p.PortRuleCount > MAX_FILTER_RULES ||
        p.DataPatternCount > MAX_FILTER_RULES) {
        *why = "a rule count above 20";
        return false;
    }
    for (const DATA_PATTERN& pattern : p.DataPatterns) {
        if (pattern.Length > MAX_PATTERN_BYTES) {
            *why = "a data pattern longer than 32 bytes";
            return false;
        }
    }
    Terminate(p.Name);
    for (ADDRESS_FILTER_RULE& rule : p.AddressRules)
        TerminateNodes(rule.Nodes);
    for (PORT_FILTER_RULE& rule : p.PortRules)
        Terminate(rule.ProtocolName);
    TerminateNodes(p.TriggerAddresses);
    for (DATA_PATTERN& pattern : p.DataPatterns)
        Terminate(pattern.Description);
    TerminateCaptureFile(p.CaptureFile);
    TerminateCaptureFile(p.SecondCaptureFile);
    Terminate(p.DataFilePath);
    return true;
}

void CaptureProfileTraits::PrepareShipped(CAPTURE_FILTER_PROFILE& p)
{
    // Paths in the shipped file name places on the machine that made it, not on this one.
    std::memset(p.CaptureFile.FileName, 0, sizeof(p.CaptureFile.FileName));
    std::memset(p.CaptureFile.BaseFileName, 0, sizeof(p.CaptureFile.BaseFileName));
    CopyText(p.DataFilePath, sizeof(p.DataFilePath), CCaptureFilterProfiles::DefaultDataFilePath());
}

void CaptureProfileTraits::StripForShipping(CAPTURE_FILTER_PROFILE& p)
{
    std::memset(p.DataFilePath, 0, sizeof(p.DataFilePath));
}

CAPTURE_FILTER_PROFILE* CCaptureFilterProfiles::SetDefaults(CAPTURE_FILTER_PROFILE* record)
{
    CaptureProfileTraits::SetDefaults(*record);
    return record;
}

// --- protocol rows ----------------------------------------------------------------------------------

void CCaptureFilterProfiles::SelectProtocolFamily(int etherType, DWORD* flags)
{
    if (etherType == ETHERTYPE_IPV4) {
        SetRows(flags, ROW_IPV4, ROW_IPV4_PIM);
        SelectTCPRows(etherType, flags, 1);
        SelectUDPRows(etherType, flags, 1);
    } else if (etherType == ETHERTYPE_IPV6) {
        SetRows(flags, ROW_IPV6, ROW_ICMPV6_OTHER);
        flags[ROW_IPV6_OTHER] = 1;
        SelectTCPRows(etherType, flags, 1);
        SelectUDPRows(etherType, flags, 1);
    }
    flags[ROW_IPV4_OTHER] = 1;
}

void CCaptureFilterProfiles::SelectTCPRows(int etherType, DWORD* flags, int value)
{
    if (etherType == ETHERTYPE_IPV4)
        SetRows(flags, ROW_TCP, ROW_TCP_OTHER, static_cast<DWORD>(value));
    else if (etherType == ETHERTYPE_IPV6)
        SetRows(flags, ROW_TCP6, ROW_TCP6_OTHER, static_cast<DWORD>(value));
}

void CCaptureFilterProfiles::SelectUDPRows(int etherType, DWORD* flags, int value)
{
    if (etherType == ETHERTYPE_IPV4)
        SetRows(flags, ROW_UDP, ROW_UDP_OTHER, static_cast<DWORD>(value));
    else if (etherType == ETHERTYPE_IPV6)
        SetRows(flags, ROW_UDP6, ROW_UDP6_OTHER, static_cast<DWORD>(value));
}

void CCaptureFilterProfiles::SetAllProtocols(DWORD* flags, int value)
{
    SetRows(flags, 0, PROTOCOL_TABLE_ROWS - 1, static_cast<DWORD>(value));
}

// --- builders ---------------------------------------------------------------------------------------

BOOL CCaptureFilterProfiles::MakeFromItem(const IServiceMatcher& ports, const CAPTURE_ITEM& item,
                                          CAPTURE_FILTER_PROFILE* out)
{
    CAPTURE_FILTER_PROFILE profile;
    SetDefaults(&profile);
    ADDRESS_FILTER_RULE& rule = profile.AddressRules[0];
    profile.AddressRuleCount = 1;
    rule.Nodes.Direction = FILTER_DIRECTION_BOTH;
    size_t length = 6;
    rule.Nodes.Kind = ADDRESS_KIND_MAC;
    if (item.EtherType == ETHERTYPE_IPV4) {
        rule.Nodes.Kind = ADDRESS_KIND_IPV4;
        length = 4;
    } else if (item.EtherType == ETHERTYPE_IPX) {
        rule.Nodes.Kind = ADDRESS_KIND_IPX;
        length = 10;
    } else if (item.EtherType == ETHERTYPE_IPV6) {
        rule.Nodes.Kind = ADDRESS_KIND_IPV6;
        length = 16;
    }
    if (item.Address1 != nullptr)
        std::memcpy(rule.Nodes.Address1, item.Address1, length);
    else
        rule.MyAddress = 1;
    if (item.Address2 != nullptr)
        std::memcpy(rule.Nodes.Address2, item.Address2, length);
    else
        rule.AnyAddress = 1;

    SetAllProtocols(profile.ProtocolFlags, 0);
    SelectItemRows(ports, item, &profile);

    m_Current = 0;
    if (!SaveAs(DEFAULT_PROFILE_NAME, profile))
        return FALSE;
    *out = m_Working;
    return TRUE;
}

BOOL CCaptureFilterProfiles::MakeFromWizard(const CAPTURE_WIZARD_SETTINGS& w, CAPTURE_FILTER_PROFILE* out)
{
    CAPTURE_FILTER_PROFILE profile;
    SetDefaults(&profile);
    profile.Buffer = w.Buffer;
    profile.PacketFilter = w.PacketFilter;
    std::memcpy(profile.ProtocolFlags, w.ProtocolFlags, sizeof(profile.ProtocolFlags));
    profile.PayloadOnly = w.PayloadOnly;
    if (w.AddressRuleOn) {
        profile.AddressRuleCount = 1;
        profile.AddressRules[0] = w.AddressRule;
    }
    if ((profile.ProtocolFlags[ROW_TCP] || profile.ProtocolFlags[ROW_UDP]) && w.PortRuleOn) {
        profile.PortRuleCount = 1;
        profile.PortRules[0] = w.PortRule;
    }
    m_Current = 0;
    if (!SaveAs(DEFAULT_PROFILE_NAME, profile))
        return FALSE;
    *out = m_Working;
    return TRUE;
}

void CCaptureFilterProfiles::WizardDefaults(CAPTURE_WIZARD_SETTINGS* w)
{
    std::memset(static_cast<void*>(w), 0, sizeof(*w));
    w->Buffer.SizeKB = 16384;
    w->Buffer.Mode = 1;
    for (PORT_FILTER_SLOT& slot : w->PortRule.Ports)
        slot = {-1, -1};
    SetRows(w->ProtocolFlags, ROW_IPV4, ROW_IPV6_OTHER);
    w->AddressRule.MyAddress = 1;
    w->AddressRule.AnyAddress = 1;
    SetPacketFilterDefaults(w->PacketFilter, 14, 1514);
}

// --- the diagnosis event table ----------------------------------------------------------------------

const DIAGNOSIS_EVENT_KIND* CCaptureFilterProfiles::GetDiagnosisEventTable(int* count)
{
    *count = DIAGNOSIS_EVENT_KIND_COUNT;
    return GetDiagnosisEventKinds();
}

const char* CCaptureFilterProfiles::GetDiagnosisEventName(UINT kind)
{
    return GetDiagnosisEventKindName(kind);
}
