// Copy (0x29), move (0x2A), echo (0x2B), write and close (0x2C) and close and tree disconnect
// (0x31).
#include <span>

#include "SMBBlockFields.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"

namespace {

constexpr BIT_FIELD_ENTRY kCopyFlags[] = {
    {0x0000, 0, "(no flags)"},
    {0x0001, 1, "Must be file"},
    {0x0002, 1, "Must be directory"},
    {0x0004, 1, "Destination is ASCII"},
    {0x0008, 1, "Source is ASCII"},
    {0x0010, 1, "Verify writes"},
    {0x0020, 1, "Is tree copy"},
    {0x0040, 1, "Fail if source has EAs and destination does not"},
};

constexpr BIT_FIELD_ENTRY kMoveFlags[] = {
    {0x0000, 0, "(no flags)"}, {0x0001, 1, "Must be file"}, {0x0002, 1, "Must be directory"}, {0x0010, 1, "Verify writes"},
};

// A buffer format and a name under a node of their own; the alignment byte before the name stays
// under the command node.
void NameGroup(CSMBBlockFields& f, const char* title)
{
    f.Under(f.Decoder().AddExpandedField(title, f.Node(), 0));
    f.BufferFormat();
    f.PaddedName("Filename:");
    f.Under();
}

size_t CopyOrMove(CSMBDecoder& smb, HTREEITEM node, size_t block, std::span<const BIT_FIELD_ENTRY> flags,
                  const char* from, const char* to)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (f.IsResponse()) {
        f.LE16("Count:");
        if (f.ByteCount() != 0)
            NameGroup(f, "Filename");
        return f.End();
    }
    f.LE16("Tid2:", "0x%4.4X");
    f.Named16("Open Function:", "0x%4.4X (%s)", &GetSMBOpenFunctionName);
    f.Bits16("Flags:", "0x%4.4X", flags);
    f.ByteCount();
    NameGroup(f, from);
    NameGroup(f, to);
    return f.End();
}

size_t DecodeCopyFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    return CopyOrMove(smb, node, block, kCopyFlags, "Source Filename", "Target Filename");
}

size_t DecodeMoveFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    return CopyOrMove(smb, node, block, kMoveFlags, "Old Filename", "New Filename");
}

size_t DecodeEcho(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    f.LE16(f.IsResponse() ? "Sequence Number:" : "Echo Count:");
    f.HexNode("Data:", f.ByteCount());
    return f.End();
}

size_t DecodeWriteAndClose(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    const UINT words = f.WordCount();
    if (f.IsResponse()) {
        f.LE16("Count:");
        f.Skip(f.ByteCount());
        return f.End();
    }
    f.FID();
    const UINT count = f.LE16("Count:");
    f.LE32("Offset:");
    f.UTime("Last Write Time:");
    if (words == 12)
        f.HexText("Reserved:", 12);
    f.PaddedData(f.ByteCount(), count);
    return f.End();
}

size_t DecodeCloseAndTreeDisconnect(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse()) {
        f.FID();
        f.UTime("Last Write Time:");
    }
    f.Skip(f.ByteCount());
    return f.End();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x29, &DecodeCopyFile},      {0x2A, &DecodeMoveFile}, {0x2B, &DecodeEcho},
    {0x2C, &DecodeWriteAndClose}, {0x31, &DecodeCloseAndTreeDisconnect},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBCopyMoveCommands()
{
    return kRows;
}
