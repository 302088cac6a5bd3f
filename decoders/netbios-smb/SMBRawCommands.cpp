// The raw and block-multiplexed reads and writes and the file information by FID (0x1A-0x23).
// Their data sections hold the padding first and the data last, whatever the data offset says.
#include "SMBBlockFields.h"
#include "SMBCommandTable.h"

namespace {

size_t Finish(CSMBBlockFields& f)
{
    f.Skip(f.ByteCount());
    return f.End();
}

size_t DataSection(CSMBBlockFields& f, UINT length)
{
    const UINT extent = f.ByteCount();
    f.PaddedData(extent, length);
    return f.End();
}

size_t DecodeReadRawBytes(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    if (f.IsResponse())
        return block;
    const UINT words = f.WordCount();
    f.FID();
    f.LE32("Offset:");
    f.LE16("Max Count:");
    f.LE16("Min Count:");
    f.LE32("Timeout:");
    f.LE16("Reserved:");
    if (words == 10)
        f.LE32("Offset High:");
    return Finish(f);
}

size_t DecodeReadMultiplex(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse()) {
        f.FID();
        f.LE32("Offset:");
        f.LE16("Max Count:");
        f.LE16("Min Count:");
        f.LE32("Reserved1:");
        f.LE16("Reserved2:");
        return Finish(f);
    }
    f.LE32("Offset:");
    f.LE16("Count:");
    f.LE16("Reserved:");
    f.LE16("Data Compaction Mode:");
    f.LE16("Reserved:");
    const UINT length = f.LE16("Data Length:");
    f.LE16("Data Offset:");
    return DataSection(f, length);
}

// The raw write and the multiplexed write share one request layout but for the word before the
// data length.
size_t WriteRequest(CSMBBlockFields& f, const char* word)
{
    f.FID();
    f.LE16("Count:");
    f.LE16("Reserved1:");
    f.LE32("Offset:");
    f.LE32("Timeout:");
    f.LE16("Write Mode:");
    f.LE32(word);
    const UINT length = f.LE16("Data Length:");
    f.LE16("Data Offset:");
    return DataSection(f, length);
}

size_t DecodeWriteRawBytes(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse())
        return WriteRequest(f, "Reserved2:");
    f.LE16("Remaining:");
    return Finish(f);
}

size_t DecodeWriteBlockMultiplex(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse())
        return WriteRequest(f, "Request Mask:");
    f.LE32("Response Mask:");
    return Finish(f);
}

size_t DecodeWriteComplete(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    f.LE16("Remaining:");
    return Finish(f);
}

void ThreeTimes(CSMBBlockFields& f)
{
    f.DosDateTime("Creation Time:");
    f.DosDateTime("Last Access Time:");
    f.DosDateTime("Last Write Time:");
}

size_t DecodeSetFileInformation(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse()) {
        f.FID();
        ThreeTimes(f);
    }
    return Finish(f);
}

size_t DecodeGetFileInformation(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    if (!f.IsResponse()) {
        f.FID();
        return Finish(f);
    }
    ThreeTimes(f);
    f.LE32("File Data Size:");
    f.LE32("File Allocation Size:");
    f.Bits16("File Attributes:", "0x%4.4X", kSMBFileAttributeBits);
    return Finish(f);
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x1A, &DecodeReadRawBytes},  {0x1B, &DecodeReadMultiplex},      {0x1D, &DecodeWriteRawBytes},
    {0x1E, &DecodeWriteBlockMultiplex}, {0x20, &DecodeWriteComplete}, {0x22, &DecodeSetFileInformation},
    {0x23, &DecodeGetFileInformation},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBRawCommands()
{
    return kRows;
}
