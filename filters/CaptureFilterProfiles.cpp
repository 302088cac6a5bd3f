#include "CaptureFilterProfiles.h"

#include <climits>
#include <cstring>
#include <unistd.h>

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

struct ServiceRow {
    int Service;
    int Ipv4Row;     // -1: not tested for IPv4
    int Ipv6Row;     // -1: not tested for IPv6
    int AlsoService; // a second service that gives the same rows, or -1
    int ExtraRow4;   // a second row set with the first, or -1
    int ExtraRow6;
};

constexpr ServiceRow kTcpServices[] = {
    {1, 53, -1, -1, -1, -1},   {3, 54, -1, -1, -1, -1},   {6, 55, -1, -1, -1, -1},   {12, 56, 144, -1, -1, -1},
    {13, 57, 145, -1, -1, -1}, {17, 59, 146, -1, -1, -1}, {18, 60, 147, -1, -1, -1}, {19, 61, 148, -1, -1, -1},
    {21, 62, -1, -1, -1, -1},  {22, 63, 149, -1, -1, -1}, {24, 64, 150, -1, -1, -1}, {25, 65, 151, -1, -1, -1},
    {26, 66, 152, -1, -1, -1}, {28, 67, 153, -1, -1, -1}, {29, 68, -1, -1, -1, -1},  {31, 69, 154, -1, -1, -1},
    {34, 71, 156, -1, -1, -1}, {35, 72, 157, -1, -1, -1}, {36, 73, 158, -1, -1, -1}, {37, 74, -1, -1, -1, -1},
    {38, 76, 160, -1, -1, -1}, {39, 75, 159, -1, -1, -1}, {41, 77, -1, -1, -1, -1},  {43, 78, 161, -1, -1, -1},
    {47, 79, -1, -1, -1, -1},  {48, 80, 162, -1, -1, -1}, {51, 81, 163, -1, -1, -1}, {52, 82, 164, -1, -1, -1},
    {54, 83, 165, -1, -1, -1}, {60, 84, 167, -1, -1, -1}, {61, 85, -1, -1, -1, -1},  {65, 86, 168, -1, -1, -1},
    {67, 87, 169, -1, -1, -1}, {68, 88, -1, -1, -1, -1},  {69, 89, -1, -1, -1, -1},  {70, 90, -1, -1, -1, -1},
    {73, 91, 170, -1, -1, -1}, {74, 92, 171, -1, -1, -1}, {77, 93, -1, -1, -1, -1},
};

constexpr ServiceRow kUdpServices[] = {
    {4, 96, 174, 5, 97, 175},   {7, 98, 176, -1, -1, -1},   {33, 99, 177, -1, -1, -1},  {34, 101, 179, -1, -1, -1},
    {35, 102, 180, -1, -1, -1}, {36, 103, 181, -1, -1, -1}, {38, 104, 182, -1, -1, -1}, {49, 105, -1, -1, -1, -1},
    {50, -1, 183, -1, -1, -1},  {62, 107, 185, -1, -1, -1}, {63, 108, 186, -1, -1, -1}, {72, 109, 187, -1, -1, -1},
    {75, 110, 188, -1, -1, -1}, {76, 111, 189, -1, -1, -1},
};

constexpr int kOtherTcpRow4 = 94, kOtherTcpRow6 = 172;
constexpr int kOtherUdpRow4 = 112, kOtherUdpRow6 = 190;

// Sets the row of the first service that the port pair matches; without a match the "other" row, and
// port rule 0 becomes a manual rule of the two ports.
template <size_t N>
void SelectServiceRows(const IServiceMatcher& ports, const ServiceRow (&services)[N], bool ipv6, int ipProtocol,
                       const CAPTURE_ITEM& item, CAPTURE_FILTER_PROFILE* out)
{
    const UINT portA = static_cast<UINT>(item.Port1);
    const UINT portB = static_cast<UINT>(item.Port2);
    for (const ServiceRow& service : services) {
        const int row = ipv6 ? service.Ipv6Row : service.Ipv4Row;
        if (row < 0)
            continue;
        if (ports.MatchService(portA, portB, ipProtocol, service.Service) ||
            (service.AlsoService >= 0 && ports.MatchService(portA, portB, ipProtocol, service.AlsoService))) {
            out->ProtocolFlags[row] = 1;
            const int extra = ipv6 ? service.ExtraRow6 : service.ExtraRow4;
            if (extra >= 0)
                out->ProtocolFlags[extra] = 1;
            return;
        }
    }
    const bool tcp = ipProtocol == 6;
    out->ProtocolFlags[tcp ? (ipv6 ? kOtherTcpRow6 : kOtherTcpRow4) : (ipv6 ? kOtherUdpRow6 : kOtherUdpRow4)] = 1;
    PORT_FILTER_RULE& rule = out->PortRules[0];
    std::memset(rule.ProtocolName, 0, sizeof(rule.ProtocolName));
    std::strcpy(rule.ProtocolName, "(manual)");
    const LONG transport = tcp ? PORT_TRANSPORT_TCP : PORT_TRANSPORT_UDP;
    rule.Ports[0] = {item.Port1, transport};
    rule.Ports[1] = {item.Port2, transport};
    out->PortRuleCount = 1;
}

void SelectIpxRows(const CAPTURE_ITEM& item, DWORD* flags)
{
    const int a = item.Port1, b = item.Port2;
    auto either = [a, b](int socket) { return a == socket || b == socket; };
    if (a == -1 && b == -1) {
        SetRows(flags, 193, 218);
        return;
    }
    if (either(0x456)) {
        flags[193] = 1;
        return;
    }
    if (either(0x451)) {
        static constexpr KindValue kNcp[] = {{0x1111, 196}, {0x2222, 197}, {0x3333, 198},
                                             {0x5555, 199}, {0x7777, 200}, {0x9999, 201}};
        for (const KindValue& ncp : kNcp) {
            if (item.SubType == ncp.Kind) {
                flags[ncp.Value] = 1;
                return;
            }
        }
    }
    if (either(0x9001)) {
        static constexpr KindValue kNlsp[] = {{15, 205}, {17, 206}, {18, 207}, {24, 208}, {26, 209}};
        for (const KindValue& nlsp : kNlsp) {
            if (item.SubType == nlsp.Kind) {
                flags[nlsp.Value] = 1;
                return;
            }
        }
    }
    for (int socket = 0x550; socket <= 0x554; ++socket) {
        if (either(socket)) {
            flags[210] = 1;
            return;
        }
    }
    static constexpr KindValue kSockets[] = {{0x453, 212},  {0x452, 213},  {0x457, 214}, {0x900F, 215},
                                             {0x9010, 216}, {0x9004, 194}, {0x455, 203}, {0x9086, 211}};
    for (const KindValue& socket : kSockets) {
        if (either(socket.Kind)) {
            flags[socket.Value] = 1;
            return;
        }
    }
    flags[218] = 1;
}

void SelectIpv4Rows(const IServiceMatcher& ports, const CAPTURE_ITEM& item, CAPTURE_FILTER_PROFILE* out)
{
    DWORD* flags = out->ProtocolFlags;
    flags[14] = 1;
    switch (item.SubType) {
    case 1: SetRows(flags, 18, 46); break;
    case 2: flags[47] = 1; break;
    case 3: flags[16] = 1; break;
    case 6: SelectServiceRows(ports, kTcpServices, false, 6, item, out); break;
    case 8: flags[15] = 1; break;
    case 9: flags[48] = 1; break;
    case 17: SelectServiceRows(ports, kUdpServices, false, 17, item, out); break;
    case 47: flags[17] = 1; break;
    case 88: flags[49] = 1; break;
    case 89: flags[50] = 1; break;
    case -1: CCaptureFilterProfiles::SelectProtocolFamily(0x0800, flags); break;
    default: flags[113] = 1; break;
    }
}

void SelectIpv6Rows(const IServiceMatcher& ports, const CAPTURE_ITEM& item, CAPTURE_FILTER_PROFILE* out)
{
    DWORD* flags = out->ProtocolFlags;
    flags[114] = 1;
    switch (item.SubType) {
    case 6: SelectServiceRows(ports, kTcpServices, true, 6, item, out); break;
    case 17: SelectServiceRows(ports, kUdpServices, true, 17, item, out); break;
    case 58: SetRows(flags, 115, 142); break;
    case -1: CCaptureFilterProfiles::SelectProtocolFamily(0x86DD, flags); break;
    default: flags[191] = 1; break;
    }
}

void SelectLlcRows(const CAPTURE_ITEM& item, DWORD* flags)
{
    if (item.LinkType == -1) {
        flags[0] = flags[4] = flags[5] = flags[219] = 1;
    } else if (item.LinkType == 0x4242) {
        flags[0] = 1;
    } else if (item.LinkType == 0xAAAA && item.SubType == 0x2000) {
        flags[4] = 1;
    } else if (item.LinkType == 0xAAAA && item.SubType == 0x2001) {
        flags[5] = 1;
    } else {
        flags[219] = 1;
    }
}

void SelectItemRows(const IServiceMatcher& ports, const CAPTURE_ITEM& item, CAPTURE_FILTER_PROFILE* out)
{
    DWORD* flags = out->ProtocolFlags;
    const int type = item.EtherType;
    if (type == 0) {
        CCaptureFilterProfiles::SetAllProtocols(flags, 1);
    } else if (type == 2) {
        flags[220] = 1;
    } else if (type == 3) {
        SelectLlcRows(item, flags);
    } else if (type == 0x0600) {
        static constexpr int kXnsRows[] = {229, 226, 227, 228, 230};
        if (item.LinkType >= 1 && item.LinkType <= 5)
            flags[kXnsRows[item.LinkType - 1]] = 1;
    } else if (type == 0x0800) {
        SelectIpv4Rows(ports, item, out);
    } else if (type == 0x0806) {
        flags[3] = 1;
    } else if (type >= 0x6001 && type <= 0x6007) {
        flags[7 + (type - 0x6001)] = 1;
    } else if (type == 0x8035) {
        flags[224] = 1;
    } else if (type == 0x809B) {
        flags[1] = 1;
    } else if (type == 0x80F3) {
        flags[2] = 1;
    } else if (type == 0x8137) {
        SelectIpxRows(item, flags);
    } else if (type == 0x86DD) {
        SelectIpv6Rows(ports, item, out);
    } else if (type == 0x8863) {
        flags[222] = 1;
    } else if (type == 0x8864) {
        flags[223] = 1;
    } else {
        flags[231] = 1;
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
    if (etherType == 0x0800) {
        SetRows(flags, 14, 51);
        SelectTCPRows(etherType, flags, 1);
        SelectUDPRows(etherType, flags, 1);
    } else if (etherType == 0x86DD) {
        SetRows(flags, 114, 142);
        flags[191] = 1;
        SelectTCPRows(etherType, flags, 1);
        SelectUDPRows(etherType, flags, 1);
    }
    flags[113] = 1;
}

void CCaptureFilterProfiles::SelectTCPRows(int etherType, DWORD* flags, int value)
{
    if (etherType == 0x0800)
        SetRows(flags, 52, 94, static_cast<DWORD>(value));
    else if (etherType == 0x86DD)
        SetRows(flags, 143, 172, static_cast<DWORD>(value));
}

void CCaptureFilterProfiles::SelectUDPRows(int etherType, DWORD* flags, int value)
{
    if (etherType == 0x0800)
        SetRows(flags, 95, 112, static_cast<DWORD>(value));
    else if (etherType == 0x86DD)
        SetRows(flags, 173, 190, static_cast<DWORD>(value));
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
    if (item.EtherType == 0x0800) {
        rule.Nodes.Kind = ADDRESS_KIND_IPV4;
        length = 4;
    } else if (item.EtherType == 0x8137) {
        rule.Nodes.Kind = ADDRESS_KIND_IPX;
        length = 10;
    } else if (item.EtherType == 0x86DD) {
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
    if ((profile.ProtocolFlags[52] || profile.ProtocolFlags[95]) && w.PortRuleOn) {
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
    SetRows(w->ProtocolFlags, 14, 191);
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
