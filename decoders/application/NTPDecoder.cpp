#include "NTPDecoder.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "PortServiceDecoder.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "PortService.h"

namespace {

constexpr CODE_NAME_ENTRY kLeapIndicators[] = {
    {0, "no warning"},
    {1, "last minute has 61 seconds"},
    {2, "last minute has 59 seconds"},
    {3, "clock not synchronized"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kVersions[] = {
    {0, "reserved"}, {1, "reserved"}, {2, "reserved"}, {3, "NTP Version 3"}, {4, "NTP Version 4"},
    {5, "reserved"}, {6, "reserved"}, {7, "reserved"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kModes[] = {
    {0, "reserved"},
    {1, "symmetric active"},
    {2, "symmetric passive"},
    {3, "client"},
    {4, "server"},
    {5, "broadcast"},
    {6, "reserved for NTP control message"},
    {7, "reserved for private use"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kAutokeyOpcodes[] = {
    {0, "NULL"}, {1, "ASSOC"}, {2, "CERT"}, {3, "COOK"}, {4, "AUTO"}, {5, "TAI"},
    {6, "SIGN"}, {7, "IFF"},   {8, "GQ"},   {9, "MV"},   {0, nullptr},
};

constexpr CODE_NAME_ENTRY kControlOpcodes[] = {
    {0, "UNSPEC"},     {1, "READSTAT"},  {2, "READVAR"}, {3, "WRITEVAR"},   {4, "READCLOCK"},
    {5, "WRITECLOCK"}, {6, "SETTRAP"},   {7, "ASYNCMSG"}, {31, "UNSETTRAP"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kImplementations[] = {
    {0, "UNIV"},
    {2, "XNTPD_OLD (pre-IPv6)"},
    {3, "XNTPD"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kRequestCodes[] = {
    {0, "PEER_LIST"},      {1, "PEER_LIST_SUM"}, {2, "PEER_INFO"},      {3, "PEER_STATS"},    {4, "SYS_INFO"},
    {5, "SYS_STATS"},      {6, "IO_STATS"},      {7, "MEM_STATS"},      {8, "LOOP_INFO"},     {9, "TIMER_STATS"},
    {10, "CONFIG"},        {11, "UNCONFIG"},     {12, "SET_SYS_FLAG"},  {13, "CLR_SYS_FLAG"}, {16, "GET_RESTRICT"},
    {17, "RESADDFLAGS"},   {18, "RESSUBFLAGS"},  {19, "UNRESTRICT"},    {20, "MON_GETLIST"},  {21, "RESET_STATS"},
    {22, "RESET_PEER"},    {23, "REREAD_KEYS"},  {26, "TRUSTKEY"},      {27, "UNTRUSTKEY"},   {28, "AUTHINFO"},
    {29, "TRAPS"},         {30, "ADD_TRAP"},     {31, "CLR_TRAP"},      {32, "REQUEST_KEY"},  {33, "CONTROL_KEY"},
    {34, "GET_CTLSTATS"},  {36, "GET_CLOCKINFO"}, {37, "SET_CLKFUDGE"}, {38, "GET_KERNEL"},   {39, "GET_CLKBUGINFO"},
    {42, "MON_GETLIST_1"}, {43, "HOSTNAME_ASSOCID"}, {0, nullptr},
};
static_assert(std::size(kRequestCodes) == 37 + 1);

constexpr BIT_FIELD_ENTRY kExtensionFlags[] = {
    {0, 0, "(no flags)"},
    {1, 1, "Error response"},
    {2, 1, "Response"},
};

constexpr BIT_FIELD_ENTRY kControlFlags[] = {
    {0, 0, "(no flags)"},
    {1, 1, "More bit"},
    {2, 1, "Error response"},
    {4, 1, "Response"},
};

constexpr BIT_FIELD_ENTRY kPrivateFlags[] = {
    {0, 0, "(no flags)"},
    {1, 1, "More bit"},
    {2, 1, "Response"},
};

constexpr BIT_FIELD_ENTRY kAuthenticatedFlag[] = {
    {0, 0, "(no flags)"},
    {1, 1, "Auth bit"},
};

// Reference clock identifiers of stratum 0 and 1; a key of three letters ends with its zero byte.
struct NTP_REFERENCE {
    char Key[5];
    const char* Description;
};

constexpr NTP_REFERENCE kReferences[] = {
    {"LOCL", "Uncalibrated local clock"},
    {"PPS", "Atomic clock <pulse-per-second>"},
    {"ACTS", "NIST dialup modem service"},
    {"USNO", "USNO modem service"},
    {"PTB", "PTB modem service"},
    {"TDF", "Allouis Radio 164 KHz"},
    {"DCF", "Mainflingen Radio 77.5 KHz"},
    {"MSF", "Rugby Radio 60 kHz"},
    {"WWV", "Ft. Collins Radio 2.5, 5/10/15/20 MHz"},
    {"WWVB", "Boulder Radio 60 kHz"},
    {"WWVH", "Kaui Hawaii US Radio 2.5/5/10/15 MHz"},
    {"CHU", "Ottawa Radio 3330/7335/14670 KHz"},
    {"LORC", "LORAN-C navigation system"},
    {"OMEG", "OMEGA navigation system"},
    {"GPS", "Global Positioning Service"},
    {"GOES", "Geostationary Orbit Environment Satellite"},
    {"DCN", "DCN routing protocol"},
    {"NIST", "NIST public modem"},
    {"TSP", "TSP time protocol"},
    {"DTS", "Digital Time Service"},
    {"ATOM", "Atomic clock <calibrated>"},
    {"VLF", "VLF radio"},
    {"IRIG", "IRIG-B timecode"},
    {"1PPS", "External 1 PPS input"},
    {"FREE", "(internal clock)"},
};

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr UINT kMinimumPacket = 48;
constexpr UINT kControlMode = 6;
constexpr UINT kPrivateMode = 7;
// The seconds from 1900 to 1970 taken modulo 2^32, so that the sum wraps into the era after 2036.
constexpr uint32_t kUnixEpochShift = 2085978496u;
// No extension field is looked for in this many bytes or fewer at the end of the frame: they are
// the size of a message authentication code.
constexpr int kAuthenticatorBytes = 20;
constexpr int kAutokeyVersion = 2;

UINT ModeOf(BYTE first)
{
    return first & 7u;
}

const char* StratumFormat(UINT stratum)
{
    if (stratum == 0)
        return "Unspecified or unavailable (%u)";
    if (stratum == 1)
        return "Primary reference (%u)";
    if (stratum <= 15)
        return "Secondary reference (%u)";
    return "Reserved (%u)";
}

double ShortFormat(const CBoundedReader& p, size_t at)
{
    return p.BE16(at) + p.BE16(at + 2) / 65536.0;
}

uint32_t RoundUpTo4(uint32_t value)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(value) + 3) & ~uint64_t{3});
}

}  // namespace

char* CNTPDecoder::FormatTimestamp(uint32_t seconds, uint32_t fraction, char* text)
{
    if (seconds == 0 && fraction == 0) {
        std::snprintf(text, NTP_TIMESTAMP_TEXT_SIZE, "(NULL)");
        return text;
    }
    // 32-bit arithmetic on purpose: 1970 to 2036 and the first years of the next era both land in
    // the positive range, the rest below 1970 is negative.
    const int32_t unixSeconds = static_cast<int32_t>(seconds + kUnixEpochShift);
    if (unixSeconds < 0) {
        std::snprintf(text, NTP_TIMESTAMP_TEXT_SIZE, "(invalid timestamp)");
        return text;
    }
    const time_t t = unixSeconds;
    struct tm utc {};
    gmtime_r(&t, &utc);
    const double secondsOfMinute = utc.tm_sec + fraction / 4294967296.0;
    std::snprintf(text, NTP_TIMESTAMP_TEXT_SIZE, "%s %2d, %d %02d:%02d:%07.4f UTC", kMonths[utc.tm_mon], utc.tm_mday,
                  utc.tm_year + 1900, utc.tm_hour, utc.tm_min, secondsOfMinute);
    return text;
}

char* CNTPDecoder::FormatReference(const BYTE* identifier, char* text)
{
    char letters[5] = {};
    for (int i = 0; i < 4 && identifier[i] != 0; ++i)
        letters[i] = identifier[i] >= 0x20 && identifier[i] <= 0x7E ? static_cast<char>(identifier[i]) : '.';
    std::snprintf(text, NTP_REFERENCE_TEXT_SIZE, "Unidentified source (%s)", letters);
    for (const NTP_REFERENCE& reference : kReferences) {
        if (std::memcmp(identifier, reference.Key, 4) == 0) {
            std::snprintf(text, NTP_REFERENCE_TEXT_SIZE, "%s", reference.Description);
            break;
        }
    }
    return text;
}

BOOL CNTPDecoder::Recognise(intptr_t /*start*/)
{
    return IsServicePacket(PORT_SERVICE_NTP);
}

int CNTPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const APPLICATION_PAYLOAD payload = GetApplicationPayload(*this);
    if (!payload.Present) {
        AddField("(headers only)", AddProtocolNode("Network Time Protocol"), 0);
        return m_Offset;
    }
    if (payload.FrameOffset >= 0)
        m_Offset = payload.FrameOffset;
    const CBoundedReader& p = payload.Bytes;
    if (p.Length() < kMinimumPacket) {
        DumpRemaining(AddProtocolNode("Network Time Protocol"));
        return m_Offset;
    }
    const UINT mode = ModeOf(p.U8(0));
    const HTREEITEM node = AddProtocolNode(mode == kControlMode   ? "Network Time Protocol (Control)"
                                           : mode == kPrivateMode ? "Network Time Protocol (Private)"
                                                                  : "Network Time Protocol");
    ReadGuard([&] {
        if (mode == kControlMode) {
            AddControlLines(node, p);
        } else if (mode == kPrivateMode) {
            AddPrivateLines(node, p);
        } else {
            AddTimePacketLines(node, p);
            AddExtensionFields(node, p, payload.FrameOffset);
        }
    });
    AddRawData("Protocol Data", node);
    return m_Offset;
}

void CNTPDecoder::AddModeFlags(HTREEITEM node, const CBoundedReader& p)
{
    const BYTE first = p.U8(0);
    const HTREEITEM flags = AddFormattedField(*this, "Flags:", node, 1, FALSE, "0x%2.2X", first);
    if (m_Tree != nullptr)
        m_Tree->Expand(flags);
    const UINT leap = first >> 6;
    const UINT version = (first >> 3) & 7u;
    const UINT mode = ModeOf(first);
    AddFormattedField(*this, "Leap Indicator:", flags, 1, FALSE, "%u (%s)", leap, GetCodeName(kLeapIndicators, leap));
    AddFormattedField(*this, "Version number:", flags, 1, FALSE, "%u (%s)", version, GetCodeName(kVersions, version));
    AddFormattedField(*this, "Mode:", flags, 1, TRUE, "%u (%s)", mode, GetCodeName(kModes, mode));
}

void CNTPDecoder::AddTimePacketLines(HTREEITEM node, const CBoundedReader& p)
{
    AddModeFlags(node, p);
    const UINT stratum = p.U8(1);
    char text[NTP_TIMESTAMP_TEXT_SIZE];
    std::snprintf(text, sizeof(text), StratumFormat(stratum), stratum);
    AddFormattedField(*this, "Peer Clock Stratum:", node, 1, TRUE, "%s", text);
    const UINT poll = p.U8(2);
    if (poll >= 4 && poll <= 16)
        AddFormattedField(*this, "Peer Polling Interval:", node, 1, TRUE, "%u (%u seconds)", poll, 1u << poll);
    else
        AddFormattedField(*this, "Peer Polling Interval:", node, 1, TRUE, "%u (invalid)", poll);
    const int precision = static_cast<int8_t>(p.U8(3));
    AddFormattedField(*this, "Peer Clock Precision:", node, 1, TRUE, "%9.6f seconds", std::ldexp(1.0, precision));
    AddFormattedField(*this, "Root Delay:", node, 4, TRUE, "%.4f seconds", ShortFormat(p, 4));
    AddFormattedField(*this, "Root Dispersion:", node, 4, TRUE, "%.4f seconds", ShortFormat(p, 8));
    const BYTE* identifier = p.Bytes(12, 4);
    if (stratum <= 1)
        FormatReference(identifier, text);
    else
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", identifier[0], identifier[1], identifier[2], identifier[3]);
    AddFormattedField(*this, "Reference Clock:", node, 4, TRUE, "%s", text);
    const struct {
        const char* Label;
        size_t At;
    } stamps[] = {{"Reference Clock update time:", 16},
                  {"Originate Timestamp:", 24},
                  {"Receive Timestamp:", 32},
                  {"Transmit Timestamp:", 40}};
    for (const auto& stamp : stamps)
        AddFormattedField(*this, stamp.Label, node, 8, TRUE, "%s",
                          FormatTimestamp(p.BE32(stamp.At), p.BE32(stamp.At + 4), text));
}

void CNTPDecoder::AddExtensionFields(HTREEITEM node, const CBoundedReader& p, int base)
{
    size_t field = kMinimumPacket;
    m_Offset = base + static_cast<int>(field);
    while (m_Length - m_Offset > kAuthenticatorBytes) {
        const UINT length = p.BE16(field + 2);
        if (length < 8 || length % 4 != 0) {
            const HTREEITEM line = AddField("Extension header:", node, 0);
            if (length < 8)
                SetFieldValue(m_Tree, line, "Value %d < 8", static_cast<int>(length));
            else
                SetFieldValue(m_Tree, line, "Value %d not a multiple of 4", static_cast<int>(length));
            return;
        }
        const BYTE first = p.U8(field);
        const HTREEITEM flags = AddFormattedField(*this, "Flags:", node, 1, FALSE, "0x%2.2X", first);
        AddBitFieldLines(flags, p.Bytes(field, 1), 1, 2, 6, kExtensionFlags, TRUE);
        const int version = first & 0x3F;
        AddFormattedField(*this, "Version:", flags, 1, TRUE, "%u", static_cast<UINT>(version));
        const BYTE opcode = p.U8(field + 1);
        AddFormattedField(*this, "Opcode:", node, 1, TRUE, "%u (%s)", opcode, GetCodeName(kAutokeyOpcodes, opcode));
        AddFormattedField(*this, "Extension length:", node, 2, TRUE, "%u", length);
        const size_t end = field + length;
        if (version == kAutokeyVersion) {
            // The body's lines stop at the field's end: a field too short for them ends them there.
            size_t at = field + 4;
            auto word = [&](const char* label, const char* format) -> HTREEITEM {
                if (at + 4 > end)
                    return 0;
                const HTREEITEM line = AddFormattedField(*this, label, node, 4, TRUE, format, p.BE32(at));
                at += 4;
                return line;
            };
            if (word("Association ID:", "%u") != 0 && word("Timestamp:", "0x%4.4X") != 0 &&
                word("File Timestamp:", "0x%4.4X") != 0) {
                const uint32_t valueLength = at + 4 <= end ? p.BE32(at) : 0;
                const HTREEITEM valueLine = word("Value length:", "%u");
                if (valueLine != 0) {
                    const uint32_t padded = RoundUpTo4(valueLength);
                    if (valueLength != 0 && end - at < padded) {
                        SetFieldValue(m_Tree, valueLine, "Invalid length (%u)", valueLength);
                        return;
                    }
                    // The value is passed over only as far as it was captured.
                    p.Require(at, padded);
                    at += padded;
                    m_Offset = base + static_cast<int>(at);
                    const uint32_t signatureLength = at + 4 <= end ? p.BE32(at) : 0;
                    const HTREEITEM signatureLine = word("Signature length:", "%u");
                    if (signatureLine != 0) {
                        if (signatureLength != 0 && end - at < signatureLength) {
                            SetFieldValue(m_Tree, signatureLine, "Invalid length (%u)", signatureLength);
                            return;
                        }
                        const HTREEITEM signature = AddExpandedField("Signature:", node, 0);
                        if (signatureLength != 0)
                            AddHexLines(signature, p.Bytes(at, signatureLength), signatureLength);
                    }
                }
            }
        }
        // A field that the capture cut short ends the walk where its lines ended.
        if (!p.Has(field, length))
            return;
        field = end;
        m_Offset = base + static_cast<int>(field);
    }
}

void CNTPDecoder::AddControlLines(HTREEITEM node, const CBoundedReader& p)
{
    AddModeFlags(node, p);
    const BYTE second = p.U8(1);
    const HTREEITEM flags = AddFormattedField(*this, "Flags2:", node, 1, FALSE, "0x%2.2X", second);
    AddBitFieldLines(flags, p.Bytes(1, 1), 1, 3, 5, kControlFlags, TRUE);
    const UINT opcode = second & 0x1Fu;
    AddFormattedField(*this, "Opcode:", flags, 1, TRUE, "%u (%s)", opcode, GetCodeName(kControlOpcodes, opcode));
    AddFormattedField(*this, "Sequence:", node, 2, TRUE, "%u", p.BE16(2));
    AddFormattedField(*this, "Status word:", node, 2, TRUE, "0x%4.4X", p.BE16(4));
    AddFormattedField(*this, "Association ID:", node, 2, TRUE, "%u", p.BE16(6));
    AddFormattedField(*this, "Offset:", node, 2, TRUE, "%u", p.BE16(8));
    AddFormattedField(*this, "Count:", node, 2, TRUE, "%u", p.BE16(10));
}

void CNTPDecoder::AddPrivateLines(HTREEITEM node, const CBoundedReader& p)
{
    const BYTE first = p.U8(0);
    const HTREEITEM flags = AddFormattedField(*this, "Flags:", node, 1, FALSE, "0x%2.2X", first);
    if (m_Tree != nullptr)
        m_Tree->Expand(flags);
    AddBitFieldLines(flags, p.Bytes(0, 1), 1, 2, 6, kPrivateFlags, TRUE);
    const UINT version = (first >> 3) & 7u;
    const UINT mode = ModeOf(first);
    AddFormattedField(*this, "Version number:", flags, 1, FALSE, "%u (%s)", version, GetCodeName(kVersions, version));
    AddFormattedField(*this, "Mode:", flags, 1, TRUE, "%u (%s)", mode, GetCodeName(kModes, mode));
    const BYTE second = p.U8(1);
    const HTREEITEM sequence = AddFormattedField(*this, "Auth Sequence:", node, 1, FALSE, "0x%2.2X", second);
    AddBitFieldLines(sequence, p.Bytes(1, 1), 1, 1, 7, kAuthenticatedFlag, TRUE);
    AddFormattedField(*this, "Sequence number:", sequence, 1, TRUE, "%u", second & 0x7Fu);
    const BYTE implementation = p.U8(2);
    AddFormattedField(*this, "Implementation:", node, 1, TRUE, "%u (%s)", implementation,
                      GetCodeName(kImplementations, implementation));
    const BYTE request = p.U8(3);
    AddFormattedField(*this, "Request code:", node, 1, TRUE, "%u (%s)", request, GetCodeName(kRequestCodes, request));
}

BOOL CNTPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength == 0)
        return FALSE;
    const UINT mode = ModeOf(payload[0]);
    if (mode == kControlMode)
        AppendSummaryText(text, "Control");
    else if (mode == kPrivateMode)
        AppendSummaryText(text, "Private");
    return TRUE;
}
