// The write, lock, create, seek and directory commands 0x0B-0x14. Their names start at an even
// place of the block, so no alignment byte comes before them.
#include "SMBBlockFields.h"
#include "SMBCommandTable.h"

namespace {

size_t DataBuffer(CSMBBlockFields& f)
{
    f.ByteCount();
    f.BufferFormat();
    const UINT length = f.LE16("Data Length:");
    f.PaddedData(length, length);
    return f.End();
}

size_t NamedBuffer(CSMBBlockFields& f, const char* label)
{
    f.ByteCount();
    f.BufferFormat();
    f.Name(label);
    return f.End();
}

size_t Finish(CSMBBlockFields& f)
{
    f.Skip(f.ByteCount());
    return f.End();
}

size_t DecodeWriteBytes(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (f.IsResponse()) {
        f.LE16("Count:");
        return Finish(f);
    }
    f.FID();
    f.LE16("Count:");
    f.LE32("Offset:");
    f.LE16("Remaining:");
    return DataBuffer(f);
}

size_t DecodeLockByteRange(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse()) {
        f.FID();
        f.LE32("Count:");
        f.LE32("Offset:");
    }
    return Finish(f);
}

size_t DecodeCreateTemporaryFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (f.IsResponse()) {
        f.FID();
        return NamedBuffer(f, "Filename:");
    }
    f.LE16("Reserved:");
    f.UTime("Creation Time:");
    return NamedBuffer(f, "Directory Name:");
}

size_t DecodeCreateNewFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (f.IsResponse()) {
        f.FID();
        return Finish(f);
    }
    f.Bits16("File Attributes:", "0x%4.4X", kSMBFileAttributeBits);
    f.UTime("Creation Time:");
    return NamedBuffer(f, "Filename:");
}

size_t DecodeCheckDirectory(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (f.IsResponse())
        return Finish(f);
    return NamedBuffer(f, "Directory Name:");
}

size_t DecodeProcessExit(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    return Finish(f);
}

size_t DecodeSeekInFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse()) {
        f.FID();
        f.LE16("Mode:");
    }
    f.LE32("Offset:");
    return Finish(f);
}

size_t DecodeLockAndReadBytes(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (f.IsResponse()) {
        f.LE16("Count:");
        f.HexText("Reserved:", 8);
        return DataBuffer(f);
    }
    f.FID();
    f.LE16("Count:");
    f.LE32("Offset:");
    f.LE16("Remaining:");
    return Finish(f);
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x0B, &DecodeWriteBytes},          {0x0C, &DecodeLockByteRange},    {0x0D, &DecodeLockByteRange},
    {0x0E, &DecodeCreateTemporaryFile}, {0x0F, &DecodeCreateNewFile},    {0x10, &DecodeCheckDirectory},
    {0x11, &DecodeProcessExit},         {0x12, &DecodeSeekInFile},       {0x13, &DecodeLockAndReadBytes},
    {0x14, &DecodeWriteBytes},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBWriteLockCommands()
{
    return kRows;
}
