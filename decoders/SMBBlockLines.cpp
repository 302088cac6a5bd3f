#include "SMBBlockLines.h"

#include <cstdio>
#include <iterator>

#include "CodeNames.h"
#include "LocaleFormatter.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "SMBCodeNames.h"

namespace {

constexpr BIT_FIELD_ENTRY kCapabilities[] = {
    {0x00000000, 0, "(no flags)"},
    {0x00000001, 1, "Raw Mode"},
    {0x00000002, 1, "Read MPX and Write MPX"},
    {0x00000004, 1, "Unicode strings"},
    {0x00000008, 1, "Large files"},
    {0x00000010, 1, "NT SMBs"},
    {0x00000020, 1, "RPC remote APIs"},
    {0x00000040, 1, "NT status codes"},
    {0x00000080, 1, "Level 2 oplocks"},
    {0x00000100, 1, "Lock and Read"},
    {0x00000200, 1, "NT Find"},
    {0x00001000, 1, "Dfs"},
    {0x00002000, 1, "NT info level passthrough"},
    {0x00004000, 1, "Large Read AndX"},
    {0x00008000, 1, "Large Write AndX"},
    {0x00800000, 1, "UNIX extensions"},
    {0x02000000, 1, "Reserved"},
    {0x20000000, 1, "Bulk Read and Bulk Write"},
    {0x40000000, 1, "Compressed data transfer"},
    {0x80000000, 1, "Extended security exchanges"},
};

constexpr CODE_NAME_ENTRY kAndXCommands[] = {
    {0x00, "Create Directory"}, {0x01, "Delete Directory"}, {0x02, "Open"}, {0x03, "Create"}, {0x04, "Close"},
    {0x05, "Flush"}, {0x06, "Delete"}, {0x07, "Rename"}, {0x08, "Query Information"},
    {0x09, "Set Information"}, {0x0A, "Read"}, {0x0B, "Write"}, {0x0C, "Lock Byte Range"},
    {0x0D, "Unlock Byte Range"}, {0x0E, "Create Temp"}, {0x0F, "Create New"}, {0x10, "Check Directory"},
    {0x11, "Process Exit"}, {0x12, "Seek"}, {0x13, "Lock And Read"}, {0x14, "Write And Unlock"},
    {0x1A, "Read Raw"}, {0x1B, "Read MPX"}, {0x1C, "Read MPX Secondary"}, {0x1D, "Write Raw"},
    {0x1E, "Write MPX"}, {0x1F, "Write MPX Secondary"}, {0x20, "Write Complete"}, {0x22, "Set Information2"},
    {0x23, "Query Information2"}, {0x24, "Locking AndX"}, {0x25, "Trans"}, {0x26, "Trans Secondary"},
    {0x27, "IOCTL"}, {0x28, "IOCTL Secondary"}, {0x29, "Copy"}, {0x2A, "Move"}, {0x2B, "Echo"},
    {0x2C, "Write And Close"}, {0x2D, "Open AndX"}, {0x2E, "Read AndX"}, {0x2F, "Write AndX"},
    {0x31, "Close And Tree Disconnect"}, {0x32, "Trans2"}, {0x33, "Trans2 Secondary"}, {0x34, "Find Close2"},
    {0x35, "Find Notify Close"}, {0x70, "Tree Connect"}, {0x71, "Tree Disconnect"},
    {0x72, "Negotiate Protocol"}, {0x73, "Session Setup AndX"}, {0x74, "Logoff AndX"},
    {0x75, "Tree Connect AndX"}, {0x80, "Query Information Disk"}, {0x81, "Search"}, {0x82, "Find"},
    {0x83, "Find Unique"}, {0x84, "Find Close"}, {0xA0, "NT Trans"}, {0xA1, "NT Trans Secondary"},
    {0xA2, "NT Create AndX"}, {0xA4, "NT Cancel"}, {0xA5, "NT Rename"}, {0xC0, "Open Print File"},
    {0xC1, "Write Print File"}, {0xC2, "Close Print File"}, {0xC3, "Get Print Queue"},
    {0xD0, "Send Single Block Message"}, {0xD1, "Send Broadcast Message"}, {0xD2, "Forward User Name"},
    {0xD3, "Cancel Forward"}, {0xD4, "Get Machine Name"}, {0xD5, "Send Start of Multi-block Message"},
    {0xD6, "Send End of Multi-block Message"}, {0xD7, "Send Text of Multi-block Message"},
    {0xD8, "SMBreadbulk"}, {0xD9, "SMBwritebulk"}, {0xDA, "SMBwritebulkdata"}, {0xFE, "SMBinvalid"},
    {0, nullptr},
};
static_assert(std::size(kAndXCommands) == 79 + 1);

}  // namespace

std::span<const BIT_FIELD_ENTRY> SMBCapabilityBits()
{
    return kCapabilities;
}

const char* GetSMBAndXCommandName(int code)
{
    return GetCodeName(kAndXCommands, code & 0xFF);
}

char* FormatGUID(const BYTE* g, char* text)
{
    std::snprintf(text, 39, "{%2.2X%2.2X%2.2X%2.2X-%2.2X%2.2X-%2.2X%2.2X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X}", g[0],
                  g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
    return text;
}

UINT CSMBBlockLines::U8(const char* label, const char* format, HTREEITEM parent)
{
    const UINT value = m_Frame.U8(At());
    AddFormattedField(m_Smb, label, Parent(parent), 1, TRUE, format, value);
    return value;
}

UINT CSMBBlockLines::U16(const char* label, const char* format, HTREEITEM parent)
{
    const UINT value = m_Frame.LE16(At());
    AddFormattedField(m_Smb, label, Parent(parent), 2, TRUE, format, value);
    return value;
}

uint32_t CSMBBlockLines::U32(const char* label, const char* format, HTREEITEM parent)
{
    const uint32_t value = m_Frame.LE32(At());
    AddFormattedField(m_Smb, label, Parent(parent), 4, TRUE, format, value);
    return value;
}

UINT CSMBBlockLines::Bits(const char* label, int width, const char* format, std::span<const BIT_FIELD_ENTRY> table,
                          int bitBytes)
{
    if (bitBytes <= 0)
        bitBytes = width;
    const size_t at = At();
    const BYTE* bytes = m_Frame.Bytes(at, static_cast<size_t>(width));
    UINT value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    const HTREEITEM line = AddFormattedField(m_Smb, label, m_Node, width, TRUE, format, value);
    m_Smb.AddBitFieldLines(line, bytes, bitBytes, 8 * bitBytes, 0, table, FALSE);
    return value;
}

void CSMBBlockLines::BufferFormat(HTREEITEM parent)
{
    const UINT code = m_Frame.U8(At());
    AddFormattedField(m_Smb, "Buffer Format:", Parent(parent), 1, TRUE, "%u (%s)", code, GetSMBBufferFormatName(code));
}

UINT CSMBBlockLines::AndXHead()
{
    const UINT wordCount = U8("Word Count:");
    const BYTE next = m_Frame.U8(At());
    AddFormattedField(m_Smb, "AndX Command:", m_Node, 1, TRUE, "%u (%s)", next, GetSMBAndXCommandName(next));
    m_Smb.Message().AndXCommand = next;
    U8("AndX Reserved:");
    m_Smb.Message().AndXOffset = U16("AndX Offset:");
    return wordCount;
}

size_t CSMBBlockLines::String(const char* label, bool unicode, HTREEITEM parent)
{
    const size_t at = At();
    m_Frame.U8(at);  // a string with no byte captured is not shown
    char text[SMB_NAME_TEXT_SIZE];
    const size_t taken = m_Smb.GetSMBString(unicode, at, text, sizeof(text), SMB_NAME_MAX_CHARS);
    AddFormattedField(m_Smb, label, Parent(parent), static_cast<int>(taken), TRUE, "%s", text);
    return taken;
}

void CSMBBlockLines::Pad()
{
    m_Smb.AddPaddingByte(m_Node, m_Block, Position());
}

void CSMBBlockLines::Block(const char* label, size_t length, HTREEITEM parent)
{
    Dump(m_Smb.AddExpandedField(label, Parent(parent), 0), length);
}

void CSMBBlockLines::Dump(HTREEITEM node, size_t length)
{
    const size_t at = At();
    m_Smb.DumpBytes(node, length, at);
    const size_t end = m_Frame.Length();
    m_Smb.SetOffset(static_cast<int>(at + length < end ? at + length : end));
    m_Frame.Bytes(at, length);  // the truncation signal when the frame ends inside them
}

void CSMBBlockLines::Printable(const char* label, size_t length, HTREEITEM parent)
{
    const size_t at = At();
    char text[SMB_NAME_TEXT_SIZE - 1];
    CPacket::GetPrintableText(m_Frame.Bytes(at, length), static_cast<int>(length), text, sizeof(text));
    AddFormattedField(m_Smb, label, Parent(parent), static_cast<int>(length), TRUE, "%s", text);
}

void CSMBBlockLines::HexText(const char* label, size_t length, HTREEITEM parent)
{
    const size_t at = At();
    char text[SMB_NAME_TEXT_SIZE];
    CPacket::GetHexText(m_Frame.Bytes(at, length), static_cast<int>(length), text, SMB_NAME_TEXT_SIZE - 1);
    AddFormattedField(m_Smb, label, Parent(parent), static_cast<int>(length), TRUE, "%s", text);
}

HTREEITEM CSMBBlockLines::Group(const char* label)
{
    return m_Smb.AddExpandedField(label, m_Node, 0);
}

size_t CSMBBlockLines::Gap(size_t target)
{
    const size_t here = HeaderOffset();
    if (target <= here)
        return 0;
    HexText("Padding:", target - here);
    return target - here;
}

void CSMBBlockLines::OddPad()
{
    if ((HeaderOffset() & 1) != 0)
        U8("Padding:");
}

char* CSMBDecoder::FormatSize64(size_t at, char* text) const
{
    const int64_t value = static_cast<int64_t>(Frame().LE64(at));
    static const CLocaleFormatter* english = [] {
        auto* formatter = new CLocaleFormatter("C");  // lives as long as the program
        formatter->SetUSEnglishFormat(TRUE);
        return formatter;
    }();
    const CLocaleFormatter& formatter = m_Formatter != nullptr ? *m_Formatter : *english;
    return formatter.FormatInt64(value, SMB_TIME_TEXT_SIZE - 1, text, NUMBER_STYLE_WHOLE);
}
