// The core file commands 0x00-0x0A: directories, open, create, close, flush, delete, rename,
// attributes and read. Their fields stand at fixed places whatever the Word Count says.
#include "SMBBlockFields.h"
#include "SMBCommandTable.h"

namespace {

// Responses that hold only their counts: the byte section is left to the closing dump.
size_t CountsOnly(CSMBBlockFields& f)
{
    f.WordCount();
    f.Skip(f.ByteCount());
    return f.End();
}

size_t NamedRequest(CSMBBlockFields& f, const char* label)
{
    f.ByteCount();
    f.BufferFormat();
    f.PaddedName(label);
    return f.End();
}

size_t DecodeDirectory(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    if (f.IsResponse())
        return CountsOnly(f);
    f.WordCount();
    return NamedRequest(f, "Directory Name:");
}

size_t DecodeOpenFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse()) {
        f.Bits16("Desired Access:", "0x%4.4X", kSMBAccessModeBits);
        f.Bits16("Search Attributes:", "0x%4.4X", kSMBSearchAttributeBits);
        return NamedRequest(f, "Filename:");
    }
    f.FID();
    f.Bits16("File Attributes:", "0x%4.4X", kSMBFileAttributeBits);
    f.UTime("Last Write Time:");
    f.LE32("Data Size:");
    f.Bits16("Granted Access:", "%u", kSMBAccessModeBits);
    f.Skip(f.ByteCount());
    return f.End();
}

size_t DecodeCreateFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (f.IsResponse()) {
        f.FID();
        f.Skip(f.ByteCount());
        return f.End();
    }
    f.Bits16("File Attributes:", "0x%4.4X", kSMBFileAttributeBits);
    f.UTime("Creation Time:");
    return NamedRequest(f, "Filename:");
}

size_t DecodeCloseFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    if (f.IsResponse())
        return CountsOnly(f);
    f.WordCount();
    f.FID();
    f.UTime("Last Write Time:");
    f.Skip(f.ByteCount());
    return f.End();
}

size_t DecodeFlushFileBuffers(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    if (f.IsResponse())
        return CountsOnly(f);
    f.WordCount();
    f.FID();
    f.Skip(f.ByteCount());
    return f.End();
}

size_t DecodeDeleteFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    if (f.IsResponse())
        return CountsOnly(f);
    f.WordCount();
    f.LE16("Search Attributes:", "0x%4.4X");
    return NamedRequest(f, "Filename:");
}

// A name of a rename: its buffer format and name under a node of their own, the alignment byte
// before it under the command node.
void RenameName(CSMBBlockFields& f, const char* title)
{
    f.Under(f.Decoder().AddExpandedField(title, f.Node(), 0));
    f.BufferFormat();
    f.PaddedName("Filename:");
    f.Under();
}

size_t DecodeRenameFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    if (f.IsResponse())
        return CountsOnly(f);
    f.WordCount();
    f.LE16("Search Attributes:", "0x%4.4X");
    f.ByteCount();
    RenameName(f, "Old Filename");
    RenameName(f, "New Filename");
    return f.End();
}

size_t DecodeGetFileAttributes(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse())
        return NamedRequest(f, "Filename:");
    f.Bits16("File Attributes:", "0x%4.4X", kSMBFileAttributeBits);
    f.UTime("Last Write Time:");
    f.LE32("File Size:");
    f.HexText("Reserved:", 10);
    f.Skip(f.ByteCount());
    return f.End();
}

size_t DecodeSetFileAttributes(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    if (f.IsResponse())
        return CountsOnly(f);
    f.WordCount();
    f.Bits16("File Attributes:", "0x%4.4X", kSMBFileAttributeBits);
    f.UTime("Last Write Time:");
    f.HexText("Reserved:", 10);
    return NamedRequest(f, "Filename:");
}

size_t DecodeReadFile(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse()) {
        f.FID();
        f.LE16("Count:");
        f.LE32("Offset:");
        f.LE16("Remaining:");
        f.Skip(f.ByteCount());
        return f.End();
    }
    f.LE16("Count:");
    f.HexText("Reserved:", 8);
    f.ByteCount();
    f.BufferFormat();
    const UINT length = f.LE16("Data Length:");
    f.PaddedData(length, length);
    return f.End();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x00, &DecodeDirectory},         {0x01, &DecodeDirectory},        {0x02, &DecodeOpenFile},
    {0x03, &DecodeCreateFile},        {0x04, &DecodeCloseFile},        {0x05, &DecodeFlushFileBuffers},
    {0x06, &DecodeDeleteFile},        {0x07, &DecodeRenameFile},       {0x08, &DecodeGetFileAttributes},
    {0x09, &DecodeSetFileAttributes}, {0x0A, &DecodeReadFile},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBCoreFileCommands()
{
    return kRows;
}
