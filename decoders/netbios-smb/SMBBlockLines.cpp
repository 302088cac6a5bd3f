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

}  // namespace

std::span<const BIT_FIELD_ENTRY> SMBCapabilityBits()
{
    return kCapabilities;
}

const char* GetSMBAndXCommandName(int code)
{
    return GetSMBAndXCommandName(static_cast<UINT>(code & 0xFF));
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
