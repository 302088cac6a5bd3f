// The commands that open and close an SMB conversation: Negotiate Protocol, Session Setup And X,
// User Logoff And X, and the tree connects and disconnect.
#include <cstring>
#include <strings.h>

#include "DecoderLines.h"
#include "SMBBlockLines.h"
#include "SMBCommandTable.h"

namespace {

constexpr BIT_FIELD_ENTRY kLanManSecurityMode[] = {
    {0x00, 0, "(no flags)"},
    {0x01, 1, "User security"},
    {0x02, 1, "Encrypted password"},
};

constexpr BIT_FIELD_ENTRY kNTSecurityMode[] = {
    {0x00, 0, "(no flags)"},
    {0x01, 1, "User security"},
    {0x02, 1, "Encrypted password"},
    {0x04, 1, "Security signatures enabled"},
    {0x08, 1, "Security signatures required"},
};

constexpr BIT_FIELD_ENTRY kRawMode[] = {
    {0x0000, 0, "(no flags)"},
    {0x0001, 1, "Read Raw is supported"},
    {0x0002, 1, "Write Raw is supported"},
};

constexpr BIT_FIELD_ENTRY kTreeConnectFlags[] = {
    {0x0000, 0, "(no flags)"},
    {0x0001, 1, "Disconnect TID"},
};

constexpr BIT_FIELD_ENTRY kOptionalSupport[] = {
    {0x0000, 0, "(no flags)"},
    {0x0001, 1, "Search Bits"},
    {0x0002, 1, "In Dfs Tree"},
};

// The part of the byte section from its start to the current position, below the byte count.
bool InsideByteSection(const CSMBBlockLines& lines, size_t bytesStart, UINT byteCount)
{
    return lines.Position() - bytesStart < byteCount;
}

// The response's own padding line, which shows the byte in decimal unlike the shared one.
void DecimalPad(CSMBBlockLines& lines)
{
    if (lines.Smb().Message().IsUnicode && (lines.HeaderOffset() & 1) != 0)
        lines.U8("Padding:");
}

void NegotiateRequest(CSMBBlockLines& lines)
{
    lines.U8("Word Count:");
    const UINT byteCount = lines.U16("Byte Count:");
    // The dialect list is bounded by the byte count only; a name cut by the frame ends the lines.
    for (int dialect = 1; lines.Position() - 3 < byteCount; ++dialect) {
        char title[32];
        FormatFieldText(title, sizeof(title), "Dialect #%d", dialect);
        const HTREEITEM node = lines.Group(title);
        lines.BufferFormat(node);
        lines.String("Name:", false, node);
    }
}

void NegotiateLanManResponse(CSMBBlockLines& lines)
{
    char text[SMB_TIME_TEXT_SIZE];
    // The security mode is a word, of which only the low byte carries flags.
    lines.Bits("Security Mode:", 2, "0x%4.4X", kLanManSecurityMode, 1);
    lines.U16("Max Buffer Size:");
    lines.U16("Max MPX Count:");
    lines.U16("Max Number Vcs:");
    lines.Bits("Raw Mode:", 2, "%u", kRawMode);
    lines.U32("Session Key:", "0x%8.8X");
    lines.Frame().LE32(lines.At());
    AddFormattedField(lines.Smb(), "System Time:", lines.Node(), 4, TRUE, "%s",
                      lines.Smb().FormatDosDateTime(lines.At(), text, true));
    lines.U16("System Timezone:", "%u minutes from UTC");
    const UINT keyLength = lines.U16("Encryption Key Length:");
    lines.U16("Reserved:");
    lines.U16("Byte Count (BCC):");
    if (keyLength > 0)
        lines.Block("Encryption Key:", keyLength);
}

void NegotiateNTResponse(CSMBBlockLines& lines)
{
    char text[SMB_TIME_TEXT_SIZE];
    lines.Bits("Security Mode:", 1, "0x%2.2X", kNTSecurityMode);
    lines.U16("Max MPX Count:");
    lines.U16("Max Number Vcs:");
    lines.U32("Max Buffer Size:");
    lines.U32("Max Raw Buffer:");
    lines.U32("Session Key:", "0x%8.8X");
    lines.Bits("Capabilities:", 4, "0x%8.8X", SMBCapabilityBits());
    lines.Frame().LE64(lines.At());
    AddFormattedField(lines.Smb(), "System Time:", lines.Node(), 8, TRUE, "%s",
                      lines.Smb().FormatFileTime(lines.At(), text));
    lines.U16("System Timezone:", "%u minutes from UTC");
    lines.U8("Key Length:");
    const UINT byteCount = lines.U16("Byte Count (BCC):");
    char guid[40];
    AddFormattedField(lines.Smb(), "Server GUID:", lines.Node(), 16, TRUE, "%s",
                      FormatGUID(lines.Frame().Bytes(lines.At(), 16), guid));
    lines.Block("Security Blob:", byteCount > 16 ? byteCount - 16 : 0);
}

size_t DecodeNegotiateProtocol(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    if (!smb.Message().IsResponse) {
        NegotiateRequest(lines);
        return lines.At();
    }
    const UINT wordCount = lines.U8("Word Count:");
    lines.U16("Dialect Index:");
    if (wordCount == 1)
        lines.U16("Byte Count:");
    else if (wordCount == 13)
        NegotiateLanManResponse(lines);
    else
        NegotiateNTResponse(lines);
    return lines.At();
}

// "Native OS:" or "Native LAN Manager:" of a 12-word request: 8-bit whenever the text starts
// "Win", as some clients send it so whatever Flags2 says.
void NativeName(CSMBBlockLines& lines, const char* label)
{
    bool unicode = lines.Smb().Message().IsUnicode;
    const CBoundedReader& frame = lines.Frame();
    if (frame.Has(lines.At(), 3) && strncasecmp(reinterpret_cast<const char*>(frame.Bytes(lines.At(), 3)), "Win", 3) == 0)
        unicode = false;
    if (unicode)
        lines.Pad();
    lines.String(label, unicode);
}

void SessionSetupRequest(CSMBBlockLines& lines)
{
    const bool unicode = lines.Smb().Message().IsUnicode;
    const UINT wordCount = lines.AndXHead();
    lines.U16("Max Buffer Size:");
    lines.U16("Max Mpx Count:");
    lines.U16("Vc Number:");
    lines.U32("Session Key:", "0x%8.8X");
    UINT first = 0;
    UINT second = 0;
    if (wordCount == 10) {
        first = lines.U16("Password Length:");
        lines.U32("Reserved:", "0x%8.8X");
    } else if (wordCount == 12) {
        first = lines.U16("Security Blob Length:");
        lines.U32("Reserved:", "0x%8.8X");
        lines.Bits("Capabilities:", 4, "0x%8.8X", SMBCapabilityBits());
    } else if (wordCount == 13) {
        first = lines.U16("Password Length (ANSI):");
        second = lines.U16("Password Length (Unicode):");
        lines.U32("Reserved:", "0x%8.8X");
        lines.Bits("Capabilities:", 4, "0x%8.8X", SMBCapabilityBits());
    }
    const UINT byteCount = lines.U16("Byte Count:");
    const size_t bytesStart = lines.Position();
    if (wordCount == 12) {
        if (first > 0)
            lines.Block("Security Blob:", first);
        NativeName(lines, "Native OS:");
        NativeName(lines, "Native LAN Manager:");
        if (InsideByteSection(lines, bytesStart, byteCount)) {
            lines.Pad();
            lines.String("Primary Domain:", unicode);
        }
        return;
    }
    if (wordCount == 10 && first > 0)
        lines.Printable("Password:", first);
    if (wordCount == 13) {
        if (first > 0)
            lines.Printable("Password (ANSI):", first);
        if (second > 0)
            lines.Printable("Password (Unicode):", second);
    }
    for (const char* label : {"Account Name:", "Primary Domain:", "Native OS:", "Native LAN Manager:"}) {
        lines.Pad();
        lines.String(label, unicode);
    }
}

void SessionSetupResponse(CSMBBlockLines& lines)
{
    const bool unicode = lines.Smb().Message().IsUnicode;
    const UINT wordCount = lines.AndXHead();
    const UINT action = lines.Frame().LE16(lines.At());
    AddFormattedField(lines.Smb(), "Action:", lines.Node(), 2, TRUE, "Client %slogged in as guest",
                      (action & 0x0001) != 0 ? "" : "not ");
    const UINT blobLength = wordCount == 4 ? lines.U16("Security Blob Length:") : 0;
    const UINT byteCount = lines.U16("Byte Count:");
    const size_t bytesStart = lines.Position();
    if (blobLength > 0)
        lines.Block("Security Blob:", blobLength);
    DecimalPad(lines);
    lines.String("Native OS:", unicode);
    lines.String("Native LAN Manager:", unicode);
    if ((wordCount == 3 || wordCount == 4) && InsideByteSection(lines, bytesStart, byteCount))
        lines.String("Primary Domain:", unicode);
}

size_t DecodeSessionSetupAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    if (smb.Message().IsResponse)
        SessionSetupResponse(lines);
    else
        SessionSetupRequest(lines);
    return lines.At();
}

size_t DecodeUserLogoffAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.AndXHead();
    lines.U16("Byte Count:");
    return lines.At();
}

size_t DecodeTreeConnect(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    const bool unicode = smb.Message().IsUnicode;
    lines.U8("Word Count:");
    if (smb.Message().IsResponse) {
        lines.U16("Max Buffer Size:");
        lines.U16("Tree ID:");
        lines.U16("Byte Count:");
        return lines.At();
    }
    lines.U16("Byte Count:");
    HTREEITEM group = lines.Group("Server Name/Share Name");
    lines.BufferFormat(group);
    lines.Pad();
    lines.String("Path:", unicode, group);
    group = lines.Group("Password");
    lines.BufferFormat(group);
    lines.String("Password:", unicode, group);
    group = lines.Group("Service");
    lines.BufferFormat(group);
    lines.String("Name:", unicode, group);
    return lines.At();
}

size_t DecodeTreeDisconnect(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    lines.U16("Byte Count:");
    return lines.At();
}

void TreeConnectAndXResponse(CSMBBlockLines& lines, UINT wordCount)
{
    if (wordCount == 2) {
        lines.U16("Byte Count:");
    } else if (wordCount == 3) {
        lines.U16("Optional Support:", "0x%4.4X");
        lines.U16("Byte Count:");
    } else if (wordCount == 7) {
        lines.Bits("Optional Support:", 2, "0x%4.4X", kOptionalSupport);
        for (int i = 0; i < 4; ++i)
            lines.U16("Word Parameter:", "0x%4.4X");
        const UINT byteCount = lines.U16("Byte Count:");
        if (byteCount == 0)
            return;
        const size_t service = lines.String("Service:", false);
        if (service >= byteCount)
            return;
        DecimalPad(lines);
        lines.String("Native File System:", lines.Smb().Message().IsUnicode);
    }
}

size_t DecodeTreeConnectAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    const UINT wordCount = lines.AndXHead();
    if (smb.Message().IsResponse) {
        TreeConnectAndXResponse(lines, wordCount);
        return lines.At();
    }
    lines.Bits("Flags:", 2, "0x%4.4X", kTreeConnectFlags);
    const UINT passwordLength = lines.U16("Password Length:");
    lines.U16("Byte Count:");
    if (passwordLength > 0)
        lines.HexText("Password:", passwordLength);
    lines.Pad();
    lines.String("Path:", smb.Message().IsUnicode);
    lines.String("Service:", false);
    return lines.At();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x70, &DecodeTreeConnect},
    {0x71, &DecodeTreeDisconnect},
    {0x72, &DecodeNegotiateProtocol},
    {0x73, &DecodeSessionSetupAndX},
    {0x74, &DecodeUserLogoffAndX},
    {0x75, &DecodeTreeConnectAndX},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBSessionCommandRows()
{
    return kRows;
}
