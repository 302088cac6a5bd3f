#include "SMBDecoder.h"

#include <cstring>
#include <strings.h>

#include "CodeNames.h"
#include "DecoderLines.h"
#include "NetBIOSSupport.h"
#include "Packet.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"
#include "TransportFields.h"

namespace {

constexpr BYTE kSignature[4] = {0xFF, 'S', 'M', 'B'};
constexpr BYTE kResponseFlag = 0x80;
constexpr UINT kNTStatusFlag = 0x4000;
constexpr UINT kUnicodeFlag = 0x8000;
// The sockets of SMB over IPX: their messages carry the key, session, sequence and group words.
constexpr int kSMBOverIPXSockets[] = {0x550, 0x552, 0x554};

constexpr BIT_FIELD_ENTRY kFlags[] = {
    {0x00, 0, "(no flags)"},
    {0x01, 1, "LockandRead/WriteandUnlock supported"},
    {0x02, 1, "Send No Ack"},
    {0x04, 1, "(reserved)"},
    {0x08, 1, "Pathnames are caseless"},
    {0x10, 1, "Pathnames are canonicalized"},
    {0x20, 1, "Opportunistic locks"},
    {0x40, 1, "Notify when file modified"},
    {0x80, 1, "Server response"},
};

constexpr BIT_FIELD_ENTRY kFlags2[] = {
    {0x0000, 0, "(no flags)"},
    {0x0001, 1, "Understands long filenames"},
    {0x0002, 1, "Understands extended attributes"},
    {0x0004, 1, "Use message authentication"},
    {0x0800, 1, "Client aware of extended security"},
    {0x1000, 1, "Has DFS capabilities"},
    {0x2000, 1, "Paged I/O"},
    {0x4000, 1, "32-bit NT error codes"},
    {0x8000, 1, "Using UNICODE strings"},
};

bool IsSMBOverIPX(CPacket* packet)
{
    if (packet == nullptr || packet->GetEtherType() != ETHERTYPE_IPX)
        return false;
    const int source = packet->GetIPXSourceSocket();
    const int destination = packet->GetIPXDestinationSocket();
    for (int socket : kSMBOverIPXSockets)
        if (source == socket || destination == socket)
            return true;
    return false;
}

const char* ErrorName(UINT errorClass, UINT code)
{
    switch (errorClass) {
    case 1:
        return GetSMBDosErrorName(code);
    case 2:
        return GetSMBServerErrorName(code);
    case 3:
        return GetSMBHardwareErrorName(code);
    default:
        return nullptr;
    }
}

// The block position of a string that follows position, one further when Unicode strings are
// aligned on an even offset from the header and block + position is odd.
size_t Aligned(size_t block, size_t position, bool unicode)
{
    return unicode && ((block + position) & 1) != 0 ? position + 1 : position;
}

}  // namespace

bool NextAndXBlock(size_t header, size_t block, UINT offset, size_t frameLength, size_t* next)
{
    const size_t at = header + offset;
    if (at <= block || at >= frameLength)
        return false;
    if (next != nullptr)
        *next = at;
    return true;
}

BOOL CSMBDecoder::Recognise(intptr_t /*start*/)
{
    const CBoundedReader frame = Frame();
    if (m_Offset < 0 || !frame.Has(static_cast<size_t>(m_Offset), SMB_HEADER_SIZE))
        return FALSE;
    return std::memcmp(frame.Bytes(static_cast<size_t>(m_Offset), 4), kSignature, 4) == 0 ? TRUE : FALSE;
}

int CSMBDecoder::Decode(intptr_t start)
{
    if (!Recognise(start))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("Server Message Block");
    const CBoundedReader frame = Frame();
    const size_t h = static_cast<size_t>(m_Offset);
    m_Message = SMB_MESSAGE_STATE{};
    m_Message.Header = h;
    m_Message.IsResponse = (frame.U8(h + 9) & kResponseFlag) != 0;
    const UINT flags2 = frame.LE16(h + 10);
    m_Message.IsUnicode = (flags2 & kUnicodeFlag) != 0;
    m_Message.HasNTStatus = (flags2 & kNTStatusFlag) != 0;
    m_Message.OverIPX = IsSMBOverIPX(m_Packet);
    ReadGuard([&] {
        AddHeaderLines(node);
        WalkBlocks(node);
    });
    AddRawData("Protocol Data", TVI_ROOT);
    return m_Offset;
}

void CSMBDecoder::AddHeaderLines(HTREEITEM node)
{
    const CBoundedReader frame = Frame();
    const size_t h = m_Message.Header;
    char hex[40];
    AddFormattedField(*this, "Protocol ID:", node, 4, TRUE, "%s", CPacket::GetHexText(frame.Bytes(h, 4), 4, hex, sizeof(hex)));
    const BYTE command = frame.U8(h + 4);
    AddFormattedField(*this, "Command code:", node, 1, TRUE, "0x%X (%s)", command, GetSMBCommandName(command));
    if (m_Message.HasNTStatus) {
        const UINT status = frame.LE32(h + 5);
        if (status != 0)
            AddFormattedField(*this, "Error code:", node, 4, TRUE, "0x%8.8X (%s)", status, GetNTStatusName(status));
        else
            AddFormattedField(*this, "Error code:", node, 4, TRUE, "%u (%s)", status, GetNTStatusName(status));
    } else {
        const UINT errorClass = frame.U8(h + 5);
        AddFormattedField(*this, "Error code class:", node, 1, TRUE, "0x%X", errorClass);
        AddFormattedField(*this, "Reserved:", node, 1, TRUE, "0x%X", frame.U8(h + 6));
        const UINT code = frame.LE16(h + 7);
        const char* name = ErrorName(errorClass, code);
        if (errorClass == 0)
            AddFormattedField(*this, "Error code:", node, 2, TRUE, "Error class indicates no error");
        else if (name != nullptr)
            AddFormattedField(*this, "Error code:", node, 2, TRUE, "%u (%s)", code, name);
        else
            AddFormattedField(*this, "Error code:", node, 2, TRUE, "%u", code);
    }
    const HTREEITEM flags = AddFormattedField(*this, "Flags:", node, 1, TRUE, "0x%X", frame.U8(h + 9));
    AddBitFieldLines(flags, frame.Bytes(h + 9, 1), 1, 8, 0, kFlags, FALSE);
    const HTREEITEM flags2 = AddFormattedField(*this, "Flags2:", node, 2, TRUE, "0x%4.4X", frame.LE16(h + 10));
    AddBitFieldLines(flags2, frame.Bytes(h + 10, 2), 2, 16, 0, kFlags2, FALSE);
    const UINT pidHigh = frame.LE16(h + 12);
    AddFormattedField(*this, "Process ID (High):", node, 2, TRUE, "0x%4.4X (complete PID= %d)", pidHigh,
                      static_cast<int>((pidHigh << 16) + frame.LE16(h + 26)));
    if (m_Message.OverIPX) {
        AddFormattedField(*this, "Key:", node, 4, TRUE, "%s", CPacket::GetHexText(frame.Bytes(h + 14, 4), 4, hex, sizeof(hex)));
        AddFormattedField(*this, "Session ID (SID):", node, 2, TRUE, "%u", frame.LE16(h + 18));
        AddFormattedField(*this, "Sequence Number:", node, 2, TRUE, "%u", frame.LE16(h + 20));
        AddFormattedField(*this, "Group ID:", node, 2, TRUE, "%u", frame.LE16(h + 22));
    } else {
        AddFormattedField(*this, "Signature:", node, 8, TRUE, "%s", CPacket::GetHexText(frame.Bytes(h + 14, 8), 8, hex, sizeof(hex)));
        AddFormattedField(*this, "Reserved:", node, 2, TRUE, "%s", CPacket::GetHexText(frame.Bytes(h + 22, 2), 2, hex, sizeof(hex)));
    }
    AddFormattedField(*this, "Tree ID (TID):", node, 2, TRUE, "%d", frame.LE16(h + 24));
    AddFormattedField(*this, "Process ID (PID):", node, 2, TRUE, "%d", frame.LE16(h + 26));
    AddFormattedField(*this, "User ID (UID):", node, 2, TRUE, "%d", frame.LE16(h + 28));
    AddFormattedField(*this, "Multiplex ID (MID):", node, 2, TRUE, "%d", frame.LE16(h + 30));
}

void CSMBDecoder::WalkBlocks(HTREEITEM node)
{
    const CBoundedReader frame = Frame();
    const size_t h = m_Message.Header;
    BYTE command = frame.U8(h + 4);
    size_t block = h + SMB_HEADER_SIZE;
    m_Message.AndXCommand = SMB_NO_ANDX_COMMAND;
    m_Message.AndXOffset = 0;
    char title[96];
    for (;;) {
        m_Offset = static_cast<int>(block);
        FormatFieldText(title, sizeof(title), "%s %s", GetSMBCommandName(command),
                        m_Message.IsResponse ? "Response" : "Request");
        const HTREEITEM commandNode = AddBoldExpandedField(title, node, 0, DECODE_IMAGE_FIELD);
        if (frame.U8(block) == 0 && frame.LE16(block + 1) == 0) {
            AddFormattedField(*this, "Word Count:", commandNode, 1, TRUE, "%u", 0u);
            AddFormattedField(*this, "Byte Count:", commandNode, 2, TRUE, "%u", 0u);
            return;
        }
        m_Message.AndXCommand = SMB_NO_ANDX_COMMAND;
        GetSMBCommandDecoder(command)(*this, commandNode, block);
        if (m_Message.AndXCommand == SMB_NO_ANDX_COMMAND)
            return;
        size_t next = 0;
        if (!NextAndXBlock(h, block, m_Message.AndXOffset, static_cast<size_t>(m_Length), &next))
            return;
        command = m_Message.AndXCommand;
        block = next;
    }
}

// ---- Summary ---------------------------------------------------------------------------------------

BOOL CSMBDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < static_cast<UINT>(SMB_HEADER_SIZE))
        return FALSE;
    // Bytes the payload claims beyond the captured frame are not read.
    size_t limit = payloadLength;
    const int at = FrameOffsetOf(m_Data, m_Length, payload);
    if (at >= 0 && static_cast<size_t>(m_Length - at) < limit)
        limit = static_cast<size_t>(m_Length - at);
    const CBoundedReader smb(payload, limit);
    if (!smb.Has(0, SMB_HEADER_SIZE) || std::memcmp(smb.Bytes(0, 4), kSignature, 4) != 0)
        return FALSE;
    const BYTE command = smb.U8(4);
    const bool response = (smb.U8(9) & kResponseFlag) != 0;
    const UINT flags2 = smb.LE16(10);
    AppendSummaryText(text, "SMB %s %s", GetSMBCommandName(command), response ? "Response" : "Request");
    bool error = false;
    if ((flags2 & kNTStatusFlag) != 0) {
        const UINT status = smb.LE32(5);
        if (status != 0) {
            AppendSummaryText(text, " ERROR: %s", GetNTStatusName(status));
            error = true;
        }
    } else if (const char* name = ErrorName(smb.U8(5), smb.LE16(7))) {
        AppendSummaryText(text, " ERROR: %s", name);
        error = true;
    }
    if (error || payloadLength == static_cast<UINT>(SMB_HEADER_SIZE))
        return TRUE;
    return ReadGuard([&] {
        if (!response)
            AppendDetails(smb, command, (flags2 & kUnicodeFlag) != 0, text);
        else if (command == 0xA2 && smb.U8(SMB_HEADER_SIZE) != 0)
            AppendSummaryText(text, ", FID: %u", smb.LE16(SMB_HEADER_SIZE + 6));
    });
}

void CSMBDecoder::AppendDetails(const CBoundedReader& smb, BYTE command, bool unicode, char* text) const
{
    const size_t b = SMB_HEADER_SIZE;
    const BYTE wordCount = smb.U8(b);
    char name[SMB_NAME_TEXT_SIZE];
    auto appendString = [&](const char* format, size_t position) {
        if (ReadSMBString(smb, b + position, unicode, name, sizeof(name), SMB_NAME_MAX_CHARS) > 0)
            AppendSummaryText(text, format, name);
    };
    switch (command) {
    case 0x00: case 0x01: case 0x02: case 0x03: case 0x06: case 0x07: case 0x08: case 0x09:
    case 0x0E: case 0x0F: case 0x10:
        appendString(", File: %s", 2u * wordCount + 4);
        return;
    }
    if (wordCount == 0)
        return;
    switch (command) {
    case 0x04: case 0x05: case 0x0C: case 0x0D: case 0x12: case 0x13: case 0x14: case 0x22: case 0x23:
        AppendSummaryText(text, ", FID: 0x%4.4X", smb.LE16(b + 1));
        return;
    case 0x24:
        AppendSummaryText(text, ", FID: 0x%4.4X", smb.LE16(b + 5));
        return;
    case 0x25:
        AppendTransactionDetails(smb, unicode, text);
        return;
    case 0x2D:
        appendString(", File: %s", Aligned(b, 33, unicode));
        return;
    case 0x2E: {
        AppendSummaryText(text, ", FID: 0x%4.4X", smb.LE16(b + 5));
        const UINT high = smb.LE32(b + 15);
        const UINT count = smb.LE16(b + 11) + (high != 0xFFFFFFFFu ? high << 16 : 0);
        AppendSummaryText(text, ", %u byte(s) at offset %u", count, smb.LE32(b + 7));
        return;
    }
    case 0x2F: {
        AppendSummaryText(text, ", FID: 0x%4.4X", smb.LE16(b + 5));
        const UINT count = (static_cast<UINT>(smb.LE16(b + 19)) << 16) + smb.LE16(b + 21);
        AppendSummaryText(text, ", %u byte(s) at offset %u", count, smb.LE32(b + 7));
        return;
    }
    case 0x32:
        if (smb.U8(b + 27) != 0)
            AppendSummaryText(text, ", %s", GetTrans2SubcommandName(smb.LE16(b + 29)));
        return;
    case 0x75:
        appendString(", Path: %s", Aligned(b, 11u + smb.LE16(b + 7), unicode));
        return;
    case 0xA0:
        AppendSummaryText(text, ", %s", GetSMBNTTransactionFunctionName(smb.LE16(b + 37)));
        return;
    case 0xA2:
        appendString(", File: %s", Aligned(b, 51, unicode));
        return;
    default:
        return;
    }
}

void CSMBDecoder::AppendTransactionDetails(const CBoundedReader& smb, bool unicode, char* text) const
{
    const size_t b = SMB_HEADER_SIZE;
    char name[SMB_TRANSACTION_NAME_SIZE];
    if (!GetTransactionName(smb, 0, b, unicode, name))
        return;
    const UINT parameterOffset = smb.LE16(b + 21);
    const BYTE setupCount = smb.U8(b + 27);
    if (setupCount > 0) {
        const UINT setup = smb.LE16(b + 29);
        if (strncasecmp(name, "\\MAILSLOT\\", 10) == 0) {
            if (setup == 1)
                AppendSummaryText(text, ", Write Mail Slot");
        } else if (strncasecmp(name, "\\PIPE\\", 6) == 0) {
            AppendSummaryText(text, ", %s", GetSMBPipeFunctionName(setup));
        }
        return;
    }
    size_t position = Aligned(b, 31, unicode);
    char skipped[SMB_NAME_TEXT_SIZE];
    position += ReadSMBString(smb, b + position, unicode, skipped, sizeof(skipped), SMB_NAME_MAX_CHARS);
    // The parameters begin where the header's parameter offset says, when that lies further on.
    if (b + position < parameterOffset)
        position = parameterOffset - b;
    if (strncasecmp(name, "\\PIPE\\LANMAN", 12) == 0)
        AppendSummaryText(text, ", %s", GetLANMANApiName(smb.LE16(b + position)));
}
