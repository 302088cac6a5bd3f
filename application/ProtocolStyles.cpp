#include "ProtocolStyles.h"

#include <cstring>
#include <vector>

#include "ProtocolColorRows.h"
#include "SettingsFileHeader.h"
#include "UserFolders.h"

namespace {

constexpr size_t kRecordBytes = sizeof(PROTOCOL_STYLE) * PROTOCOL_STYLE_COUNT;
constexpr size_t kFileSize = sizeof(SETTINGS_FILE_HEADER) + kRecordBytes;
static_assert(kFileSize == 13944);

constexpr int32_t kDefaultPointSize = 8;
constexpr int32_t kDefaultWeight = 400;

constexpr COLORREF kIcmpColor = RGB(128, 0, 0);
constexpr COLORREF kBootpColor = RGB(0, 0, 255);
constexpr COLORREF kDnsColor = RGB(0, 0, 128);
constexpr COLORREF kHttpsColor = RGB(128, 0, 255);
constexpr COLORREF kTextServiceColor = RGB(128, 64, 64);  // mail, news, chat, terminal and file services
constexpr COLORREF kIpxColor = RGB(0, 0, 160);

struct DEFAULT_COLOR_ROWS {
    PROTOCOL_ROW First;
    PROTOCOL_ROW Last;
    COLORREF Color;
};

// Every other row is black.
constexpr DEFAULT_COLOR_ROWS kDefaultColors[] = {
    {ROW_ICMP, ROW_ICMP_OTHER, kIcmpColor},
    {ROW_ICMPV6, ROW_ICMPV6_OTHER, kIcmpColor},
    {ROW_UDP_BOOTP, ROW_UDP_DHCP, kBootpColor},
    {ROW_UDP6_BOOTP, ROW_UDP6_DHCP, kBootpColor},
    {ROW_UDP_DNS, ROW_UDP_DNS, kDnsColor},
    {ROW_UDP6_DNS, ROW_UDP6_DNS, kDnsColor},
    {ROW_TCP_HTTPS, ROW_TCP_HTTPS, kHttpsColor},
    {ROW_TCP6_HTTPS, ROW_TCP6_HTTPS, kHttpsColor},
    {ROW_TCP_FTP, ROW_TCP_FTP, kTextServiceColor},
    {ROW_TCP_GOPHER, ROW_TCP_GOPHER, kTextServiceColor},
    {ROW_TCP_IMAP3, ROW_TCP_IMAP4, kTextServiceColor},
    {ROW_TCP_IRC, ROW_TCP_IRC, kTextServiceColor},
    {ROW_TCP_NNTP, ROW_TCP_NNTP, kTextServiceColor},
    {ROW_TCP_POP, ROW_TCP_POP, kTextServiceColor},
    {ROW_TCP_RTELNET, ROW_TCP_RTELNET, kTextServiceColor},
    {ROW_TCP_SMTP, ROW_TCP_SMTP, kTextServiceColor},
    {ROW_TCP_TELNET, ROW_TCP_TELNET, kTextServiceColor},
    {ROW_UDP_TFTP, ROW_UDP_TFTP, kTextServiceColor},
    {ROW_TCP6_FTP, ROW_TCP6_FTP, kTextServiceColor},
    {ROW_TCP6_IMAP4, ROW_TCP6_IMAP4, kTextServiceColor},
    {ROW_TCP6_IRC, ROW_TCP6_IRC, kTextServiceColor},
    {ROW_TCP6_NNTP, ROW_TCP6_NNTP, kTextServiceColor},
    {ROW_TCP6_POP, ROW_TCP6_POP, kTextServiceColor},
    {ROW_TCP6_RTELNET, ROW_TCP6_RTELNET, kTextServiceColor},
    {ROW_TCP6_SMTP, ROW_TCP6_SMTP, kTextServiceColor},
    {ROW_TCP6_TELNET, ROW_TCP6_TELNET, kTextServiceColor},
    {ROW_UDP6_TFTP, ROW_UDP6_TFTP, kTextServiceColor},
    {ROW_IPX, ROW_IPX_OTHER, kIpxColor},
};

void SetFace(PROTOCOL_STYLE& style, const char* face)
{
    std::memset(style.FaceName, 0, sizeof(style.FaceName));
    std::strncpy(style.FaceName, face, sizeof(style.FaceName) - 1);
}

// A stored face name that does not end inside its field would run on into the point size when a
// font is made from it. Such a record gets the default face: the views draw only the colour, and
// half a face name names no font anyway.
void KeepFaceTerminated(PROTOCOL_STYLE& style)
{
    if (std::memchr(style.FaceName, 0, sizeof(style.FaceName)) == nullptr)
        SetFace(style, DEFAULT_PROTOCOL_FACE);
}

}  // namespace

void SetDefaultProtocolStyles(std::span<PROTOCOL_STYLE, PROTOCOL_STYLE_COUNT> table)
{
    for (PROTOCOL_STYLE& style : table) {
        style.Colour = 0;
        SetFace(style, DEFAULT_PROTOCOL_FACE);
        style.PointSize = kDefaultPointSize;
        style.Weight = kDefaultWeight;
    }
    for (const DEFAULT_COLOR_ROWS& rows : kDefaultColors) {
        for (int row = rows.First; row <= rows.Last; ++row)
            table[static_cast<size_t>(row)].Colour = rows.Color;
    }
}

void CProtocolStyles::SetDefaultProtocolStyles()
{
    ::SetDefaultProtocolStyles(m_Styles);
}

BOOL CProtocolStyles::LoadProtocolStyles()
{
    SetDefaultProtocolStyles();
    std::vector<unsigned char> bytes;
    if (!ReadFileStart(GetFilePath(), &bytes, kFileSize) || bytes.size() < sizeof(SETTINGS_FILE_HEADER))
        return FALSE;
    SETTINGS_FILE_HEADER header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    // Only the version is checked; tag, count, size and check value are the writer's business.
    if (static_cast<int32_t>(header.Version) < static_cast<int32_t>(PROTOCOL_STYLES_FILE_VERSION))
        return TRUE;
    // Straight into the table in row order: a record cut short keeps the bytes that arrived and the
    // defaults behind them.
    std::memcpy(m_Styles, bytes.data() + sizeof(header), bytes.size() - sizeof(header));
    for (PROTOCOL_STYLE& style : m_Styles)
        KeepFaceTerminated(style);
    return TRUE;
}

BOOL CProtocolStyles::SaveProtocolStyles() const
{
    std::vector<unsigned char> bytes(kFileSize);
    std::memcpy(bytes.data() + sizeof(SETTINGS_FILE_HEADER), m_Styles, kRecordBytes);
    const SETTINGS_FILE_HEADER header = MakeSettingsFileHeader(
        PROTOCOL_STYLES_FILE_VERSION, PROTOCOL_STYLE_COUNT, sizeof(PROTOCOL_STYLE),
        bytes.data() + sizeof(SETTINGS_FILE_HEADER));
    std::memcpy(bytes.data(), &header, sizeof(header));
    return WriteFileAtomically(GetFilePath(), bytes.data(), bytes.size()) ? TRUE : FALSE;
}

void CProtocolStyles::SetProtocolColor(int row, COLORREF colour)
{
    if (row >= 0 && row < PROTOCOL_STYLE_COUNT)
        m_Styles[row].Colour = colour;
}

COLORREF CProtocolStyles::GetProtocolColor(int frameType, int ipProtocol, int subType, UINT sourcePort,
                                           UINT destinationPort) const
{
    const PROTOCOL_ROW row =
        GetProtocolColorRow(m_Ports, frameType, ipProtocol, subType, sourcePort, destinationPort);
    return m_Styles[row].Colour;
}

std::string CProtocolStyles::GetFilePath()
{
    return GetUserConfigFolder() + "/" + PROTOCOL_STYLES_FILE_NAME;
}
