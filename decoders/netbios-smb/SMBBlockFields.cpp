#include "SMBBlockFields.h"

#include <iterator>

#include "DecoderLines.h"
#include "Packet.h"
#include "SMBCodeNames.h"

namespace {

constexpr BIT_FIELD_ENTRY kFileAttributes[] = {
    {0x0000, 0, "(no flags)"},      {0x0001, 1, "Read Only"},  {0x0002, 1, "Hidden"},
    {0x0004, 1, "System"},          {0x0008, 1, "Volume ID"},  {0x0010, 1, "Directory"},
    {0x0020, 1, "Archive"},         {0x0040, 1, "Device"},     {0x0080, 1, "Normal"},
    {0x0100, 1, "Temporary"},       {0x0200, 1, "Sparse"},     {0x0400, 1, "Reparse Point"},
    {0x0800, 1, "Compressed"},      {0x1000, 1, "Offline"},    {0x2000, 1, "Content Indexed"},
    {0x4000, 1, "Encrypted"},
};

constexpr BIT_FIELD_ENTRY kSearchAttributes[] = {
    {0x0000, 0, "(no flags)"}, {0x0001, 1, "Read Only"}, {0x0002, 1, "Hidden"},
    {0x0004, 1, "System"},     {0x0008, 1, "Volume ID"}, {0x0010, 1, "Directory"},
};

constexpr BIT_FIELD_ENTRY kAccessMode[] = {
    {0x0000, 0, "(no flags)"}, {0x0007, 1, "Access Mode"}, {0x0070, 1, "Sharing Mode"},
    {0x0700, 1, "Locality"},   {0x1000, 1, "Caching"},     {0x4000, 1, "Writethrough"},
};

// The hex text of a field holds as many bytes as 260 characters do (three characters a byte).
constexpr size_t kHexTextBytes = 86;

}  // namespace

const std::span<const BIT_FIELD_ENTRY> kSMBFileAttributeBits(kFileAttributes);
const std::span<const BIT_FIELD_ENTRY> kSMBSearchAttributeBits(kSearchAttributes);
const std::span<const BIT_FIELD_ENTRY> kSMBAccessModeBits(kAccessMode);

size_t CSMBBlockFields::Begin()
{
    const size_t at = m_Block + m_Position;
    // A place past the frame's end (after a block of hex lines that the frame cut short) ends the
    // message there, before the offset could move beyond the frame.
    if (!m_Frame.Has(at, 0))
        m_Frame.Bytes(at, 1);
    m_Smb.SetOffset(static_cast<int>(at));
    return at;
}

UINT CSMBBlockFields::U8(const char* label, const char* format)
{
    const size_t at = Begin();
    const UINT value = m_Frame.U8(at);
    AddFormattedField(m_Smb, label, m_Parent, 1, TRUE, format, value);
    m_Position += 1;
    return value;
}

UINT CSMBBlockFields::LE16(const char* label, const char* format)
{
    const size_t at = Begin();
    const UINT value = m_Frame.LE16(at);
    AddFormattedField(m_Smb, label, m_Parent, 2, TRUE, format, value);
    m_Position += 2;
    return value;
}

UINT CSMBBlockFields::LE32(const char* label, const char* format)
{
    const size_t at = Begin();
    const UINT value = m_Frame.LE32(at);
    AddFormattedField(m_Smb, label, m_Parent, 4, TRUE, format, value);
    m_Position += 4;
    return value;
}

UINT CSMBBlockFields::Named8(const char* label, SMBNameLookup name)
{
    const size_t at = Begin();
    const UINT value = m_Frame.U8(at);
    AddFormattedField(m_Smb, label, m_Parent, 1, TRUE, "%u (%s)", value, name(value));
    m_Position += 1;
    return value;
}

UINT CSMBBlockFields::Named16(const char* label, const char* format, SMBNameLookup name)
{
    const size_t at = Begin();
    const UINT value = m_Frame.LE16(at);
    AddFormattedField(m_Smb, label, m_Parent, 2, TRUE, format, value, name(value));
    m_Position += 2;
    return value;
}

UINT CSMBBlockFields::Bits8(const char* label, std::span<const BIT_FIELD_ENTRY> table)
{
    const size_t at = Begin();
    const UINT value = m_Frame.U8(at);
    const HTREEITEM line = AddFormattedField(m_Smb, label, m_Parent, 1, TRUE, "%u", value);
    m_Smb.AddBitFieldLines(line, m_Frame.Bytes(at, 1), 1, 8, 0, table, FALSE);
    m_Position += 1;
    return value;
}

UINT CSMBBlockFields::Bits16(const char* label, const char* format, std::span<const BIT_FIELD_ENTRY> table)
{
    const size_t at = Begin();
    const UINT value = m_Frame.LE16(at);
    const HTREEITEM line = AddFormattedField(m_Smb, label, m_Parent, 2, TRUE, format, value);
    m_Smb.AddBitFieldLines(line, m_Frame.Bytes(at, 2), 2, 16, 0, table, FALSE);
    m_Position += 2;
    return value;
}

UINT CSMBBlockFields::BufferFormat()
{
    return Named8("Buffer Format:", &GetSMBBufferFormatName);
}

void CSMBBlockFields::UTime(const char* label)
{
    const size_t at = Begin();
    char text[SMB_TIME_TEXT_SIZE];
    m_Smb.FormatUTime(at, text);
    AddFormattedField(m_Smb, label, m_Parent, 4, TRUE, "%s", text);
    m_Position += 4;
}

void CSMBBlockFields::DosDateTime(const char* label)
{
    const size_t at = Begin();
    char text[SMB_TIME_TEXT_SIZE];
    m_Smb.FormatDosDateTime(at, text, false);
    AddFormattedField(m_Smb, label, m_Parent, 4, TRUE, "%s", text);
    m_Position += 4;
}

void CSMBBlockFields::HexText(const char* label, size_t length)
{
    const size_t at = Begin();
    m_Frame.Bytes(at, length);
    char hex[SMB_NAME_TEXT_SIZE];
    const size_t shown = length < kHexTextBytes ? length : kHexTextBytes;
    AddFormattedField(m_Smb, label, m_Parent, static_cast<int>(length), TRUE, "%s",
                      CPacket::GetHexText(m_Frame.Bytes(at, shown), static_cast<int>(shown), hex, 260));
    m_Position += length;
}

void CSMBBlockFields::PaddedName(const char* label, char* text, size_t size)
{
    m_Position = m_Smb.AddPaddingByte(m_Node, m_Block, m_Position);
    Name(label, text, size);
}

void CSMBBlockFields::Name(const char* label, char* text, size_t size)
{
    const size_t at = Begin();
    m_Frame.U8(at);  // a name that begins past the frame ends the message here
    char name[SMB_NAME_TEXT_SIZE];
    const size_t width = m_Smb.GetSMBString(IsUnicode(), at, name, sizeof(name), SMB_NAME_MAX_CHARS);
    AddFormattedField(m_Smb, label, m_Parent, static_cast<int>(width), TRUE, "%s", name);
    m_Position += width;
    if (text != nullptr && size > 0) {
        size_t i = 0;
        for (; i + 1 < size && name[i] != '\0'; ++i)
            text[i] = name[i];
        text[i] = '\0';
    }
}

void CSMBBlockFields::PadTo(UINT headerOffset)
{
    const size_t here = End() - m_Smb.Message().Header;
    if (headerOffset > here)
        HexText("Padding:", headerOffset - here);
}

void CSMBBlockFields::AndXHead()
{
    WordCount();
    m_Smb.Message().AndXCommand = static_cast<BYTE>(Named8("AndX Command:", &GetSMBAndXCommandName));
    U8("AndX Reserved:");
    m_Smb.Message().AndXOffset = LE16("AndX Offset:");
}

void CSMBBlockFields::PaddedData(UINT extent, UINT length)
{
    Begin();
    m_Position = m_Smb.AddPaddedData(m_Parent, extent, length, m_Block, m_Position);
}

HTREEITEM CSMBBlockFields::HexNode(const char* title, size_t length, bool bold)
{
    const size_t at = Begin();
    const HTREEITEM node = bold ? m_Smb.AddBoldExpandedField(title, m_Parent, 0, DECODE_IMAGE_FIELD)
                                : m_Smb.AddExpandedField(title, m_Parent, 0);
    m_Smb.DumpBytes(node, length, at);
    m_Position += length;
    return node;
}
