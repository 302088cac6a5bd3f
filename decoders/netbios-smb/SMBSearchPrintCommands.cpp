// The core disk and search commands (disk attributes, search, find, find unique, find close) and
// the print-file commands.
#include "DecoderLines.h"
#include "SMBBlockLines.h"
#include "SMBCommandTable.h"

namespace {

constexpr BIT_FIELD_ENTRY kEntryAttributes[] = {
    {0x00, 0, "(no flags)"},  {0x01, 1, "Read only"}, {0x02, 1, "Hidden file"}, {0x04, 1, "System file"},
    {0x08, 1, "Volume label"}, {0x10, 1, "Directory"}, {0x20, 1, "Archive"},
};

constexpr size_t kResumeKeySize = 21;
constexpr size_t kEntryNameSize = 13;
constexpr size_t kQueueNameSize = 16;

void ResumeKey(CSMBBlockLines& lines, HTREEITEM parent)
{
    const HTREEITEM key = lines.Smb().AddExpandedField("Resume Key:", parent, 0);
    lines.U8("Reserved:", "%u", key);
    lines.Printable("Filename:", 11, key);
    lines.HexText("Reserved for Server:", 5, key);
    lines.HexText("Reserved for Consumer:", 4, key);
}

void DataBlock(CSMBBlockLines& lines, size_t length)
{
    lines.Block("Data:", length);
}

size_t DecodeGetDiskAttributes(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    if (smb.Message().IsResponse) {
        lines.U16("Units:");
        lines.U16("Bytes Per Unit:");
        lines.U16("Block Size:");
        lines.U16("Free Units:");
        lines.U16("Reserved:");
    }
    lines.U16("Byte Count:");
    return lines.At();
}

void SearchRequest(CSMBBlockLines& lines)
{
    lines.U16("Max Count:");
    lines.U16("Search Attributes:", "0x%4.4X");
    lines.U16("Byte Count:");
    const HTREEITEM name = lines.Group("Filename");
    lines.BufferFormat(name);
    lines.String("Filename:", lines.Smb().Message().IsUnicode, name);
    lines.BufferFormat(0);
    const UINT keyLength = lines.U16("Resume Key Length:");
    // The key is always one 21-byte key, whatever its length field says.
    if (keyLength > 0)
        ResumeKey(lines, lines.Node());
}

void DirectoryEntry(CSMBBlockLines& lines, int number)
{
    char title[40];
    FormatFieldText(title, sizeof(title), "Directory Entry #%d", number);
    const HTREEITEM entry = lines.Group(title);
    ResumeKey(lines, entry);
    const size_t at = lines.At();
    const HTREEITEM attributes =
        AddFormattedField(lines.Smb(), "File Attributes:", entry, 1, TRUE, "0x%2.2X", lines.Frame().U8(at));
    lines.Smb().AddBitFieldLines(attributes, lines.Frame().Bytes(at, 1), 1, 8, 0, kEntryAttributes, FALSE);
    char time[SMB_TIME_TEXT_SIZE];
    lines.Frame().LE32(lines.At());
    AddFormattedField(lines.Smb(), "Last Write Time:", entry, 4, TRUE, "%s",
                      lines.Smb().FormatDosDateTime(lines.At(), time, true));
    lines.U32("File Size:", "%u", entry);
    char name[SMB_NAME_TEXT_SIZE];
    lines.Frame().Bytes(lines.At(), kEntryNameSize);
    lines.Smb().GetSMBString(false, lines.At(), name, sizeof(name), SMB_NAME_MAX_CHARS);
    AddFormattedField(lines.Smb(), "Filename:", entry, static_cast<int>(kEntryNameSize), TRUE, "%s", name);
}

void SearchResponse(CSMBBlockLines& lines)
{
    lines.U16("Count:");
    lines.U16("Byte Count:");
    lines.BufferFormat(0);
    const UINT dataLength = lines.U16("Data Length:");
    // Only the data length bounds the entries; each entry moves the position on by its 43 bytes.
    for (int number = 1; lines.Position() - 8 < dataLength; ++number)
        DirectoryEntry(lines, number);
}

size_t DecodeSearchDirectory(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    if (smb.Message().IsResponse)
        SearchResponse(lines);
    else
        SearchRequest(lines);
    return lines.At();
}

size_t DecodeFindClose(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    if (!smb.Message().IsResponse)
        return DecodeSearchDirectory(smb, node, block);
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    lines.U16("Reserved:");
    lines.U16("Byte Count:");
    lines.BufferFormat(0);
    DataBlock(lines, lines.U16("Data Length:"));
    return lines.At();
}

size_t DecodeCreatePrintSpoolFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    if (smb.Message().IsResponse) {
        lines.U16("File Handle:");
        lines.U16("Byte Count:");
        return lines.At();
    }
    lines.U16("Setup Length:", "0x%4.4X");
    lines.U16("Mode:");
    lines.U16("Byte Count:");
    lines.BufferFormat(0);
    lines.String("Identifier String:", smb.Message().IsUnicode);
    return lines.At();
}

size_t DecodeWriteToPrintFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    if (smb.Message().IsResponse) {
        lines.U16("Byte Count:");
        return lines.At();
    }
    lines.U16("File Handle:");
    lines.U16("Byte Count:");
    lines.BufferFormat(0);
    DataBlock(lines, lines.U16("Data Length:"));
    return lines.At();
}

size_t DecodeCloseAndSpoolPrintJob(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    if (!smb.Message().IsResponse)
        lines.U16("File Handle:");
    lines.U16("Byte Count:");
    return lines.At();
}

void QueueEntry(CSMBBlockLines& lines, int number)
{
    char title[40];
    FormatFieldText(title, sizeof(title), "Queue Entry #%d", number);
    const HTREEITEM entry = lines.Group(title);
    char time[SMB_TIME_TEXT_SIZE];
    lines.Frame().LE32(lines.At());
    AddFormattedField(lines.Smb(), "File Time:", entry, 4, TRUE, "%s",
                      lines.Smb().FormatDosDateTime(lines.At(), time, false));
    lines.U8("Status:", "%u", entry);
    lines.U16("Spool File Number:", "%u", entry);
    lines.U32("Spool File Size:", "%u", entry);
    lines.U8("Reserved:", "%u", entry);
    lines.Printable("Reserved:", kQueueNameSize, entry);
}

size_t DecodeGetPrinterQueueEntries(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    if (!smb.Message().IsResponse) {
        lines.U16("Max Count:", "0x%4.4X");
        lines.U16("Start Index:");
        lines.U16("Byte Count:");
        return lines.At();
    }
    lines.U16("Count:");
    lines.U16("Restart Index:");
    lines.U16("Byte Count:");
    lines.BufferFormat(0);
    const UINT dataLength = lines.U16("Data Length:");
    for (int number = 0; lines.Position() - 10 < dataLength; ++number)
        QueueEntry(lines, number);
    return lines.At();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x80, &DecodeGetDiskAttributes},
    {0x81, &DecodeSearchDirectory},
    {0x82, &DecodeSearchDirectory},
    {0x83, &DecodeSearchDirectory},
    {0x84, &DecodeFindClose},
    {0xC0, &DecodeCreatePrintSpoolFile},
    {0xC1, &DecodeWriteToPrintFile},
    {0xC2, &DecodeCloseAndSpoolPrintJob},
    {0xC3, &DecodeGetPrinterQueueEntries},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBSearchPrintCommandRows()
{
    return kRows;
}
