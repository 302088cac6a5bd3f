// The AndX file commands: open (0x2D), read (0x2E) and write (0x2F). Each records the next block of
// its chain in both directions.
#include "SMBBlockFields.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"

namespace {

constexpr BIT_FIELD_ENTRY kOpenFlags[] = {
    {0x0000, 0, "(no flags)"}, {0x0001, 1, "Additional Info"}, {0x0002, 1, "Exclusive Oplock"},
    {0x0004, 1, "Batch Oplock"}, {0x0008, 1, "Total EA Len"},
};

constexpr BIT_FIELD_ENTRY kWriteModes[] = {
    {0x0000, 0, "(no flags)"}, {0x0001, 1, "Write Through"}, {0x0002, 1, "Return Remaining"},
    {0x0004, 1, "Write Raw"},  {0x0008, 1, "Message Start"}, {0x0080, 1, "Connectionless"},
};

// A length sent as a high part that means "none" when all its bits are set.
constexpr uint32_t kNoHighPart = 0xFFFFFFFFu;

size_t DecodeOpenAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.AndXHead();
    if (!f.IsResponse()) {
        f.Bits16("Flags:", "0x%4.4X", kOpenFlags);
        f.Bits16("Desired Access:", "0x%4.4X", kSMBAccessModeBits);
        f.Bits16("Search Attributes:", "0x%4.4X", kSMBSearchAttributeBits);
        f.Bits16("File Attributes:", "0x%4.4X", kSMBFileAttributeBits);
        f.UTime("Creation Time:");
        f.Named16("Open Function:", "0x%4.4X (%s)", &GetSMBOpenFunctionName);
        f.LE32("Allocation Size:");
        f.LE32("Timeout:");
        f.HexText("Reserved:", 4);
        f.ByteCount();
        f.PaddedName("Filename:");
        return f.End();
    }
    f.FID();
    f.Bits16("File Attributes:", "0x%4.4X", kSMBFileAttributeBits);
    f.UTime("Last Write Time:");
    f.LE32("Data Size:");
    f.Bits16("Granted Access:", "%u", kSMBAccessModeBits);
    f.Named16("File Type:", "%u (%s)", &GetSMBFileTypeName);
    f.LE16("Device State:", "0x%4.4X");
    f.Named16("Action:", "0x%4.4X (%s)", &GetSMBOpenActionName);
    f.LE32("Server File Handle:");
    f.LE16("Reserved:", "0x%4.4X");
    f.Skip(f.ByteCount());
    return f.End();
}

size_t DecodeReadAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.AndXHead();
    if (!f.IsResponse()) {
        const UINT words = f.PeekU8(0);
        f.FID();
        f.LE32("Offset:");
        f.LE16("Max Count:");
        f.LE16("Min Count:");
        f.LE32("Max Count High:");
        f.LE16("Remaining:");
        if (words == 12)
            f.LE32("Offset High:");
        f.Skip(f.ByteCount());
        return f.End();
    }
    f.LE16("Remaining:");
    f.LE16("Data Compaction Mode:");
    f.LE16("Reserved:");
    const UINT low = f.LE16("Data Length:");
    f.LE16("Data Offset:");
    const UINT high = f.LE32("Data Length High:");
    f.HexText("Reserved:", 6);
    const UINT length = high == kNoHighPart ? low : high * 65536u + low;
    f.PaddedData(f.ByteCount(), length);
    return f.End();
}

size_t DecodeWriteAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.AndXHead();
    if (f.IsResponse()) {
        f.LE16("Count:");
        f.LE16("Remaining:");
        f.LE32("Reserved:");
        f.Skip(f.ByteCount());
        return f.End();
    }
    const UINT words = f.PeekU8(0);
    f.FID();
    f.LE32("Offset:");
    f.LE32("Reserved:", "0x%4.4X");
    f.Bits16("Write Mode:", "0x%4.4X", kWriteModes);
    f.LE16("Remaining:");
    const UINT high = f.LE16("Data Length High:");
    const UINT low = f.LE16("Data Length Low:");
    f.LE16("Data Offset:");
    if (words == 14)
        f.LE32("Data Offset High:");
    f.PaddedData(f.ByteCount(), (high << 16) + low);
    return f.End();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x2D, &DecodeOpenAndX},
    {0x2E, &DecodeReadAndX},
    {0x2F, &DecodeWriteAndX},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBAndXFileCommands()
{
    return kRows;
}
