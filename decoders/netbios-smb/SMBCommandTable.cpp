#include "SMBCommandTable.h"

#include <array>
#include <initializer_list>

#include "DecoderLines.h"
#include "SMBBlockFields.h"

namespace {

// The rows of each command group, from the group's own file; a new group adds its span here.
const std::initializer_list<std::span<const SMB_COMMAND_DECODER>> kCommandGroups = {
    SMBCoreFileCommands(), SMBWriteLockCommands(), SMBRawCommands(), SMBLockingAndXCommand(),
    SMBTransactionCommands(), SMBCopyMoveCommands(), SMBAndXFileCommands(),
    SMBSessionCommandRows(),
    SMBTransaction2CommandRows(),
    SMBNTCommandRows(),
    SMBSearchPrintCommandRows(),
};

using CommandArray = std::array<SMBCommandDecoder, 256>;

CommandArray BuildCommands()
{
    CommandArray table;
    table.fill(&DecodeSMBUnknownCommand);
    for (std::span<const SMB_COMMAND_DECODER> group : kCommandGroups)
        for (const SMB_COMMAND_DECODER& row : group)
            if (row.Decode != nullptr)
                table[row.Code] = row.Decode;
    return table;
}

CommandArray& Commands()
{
    static CommandArray commands = BuildCommands();
    return commands;
}

}  // namespace

SMBCommandDecoder GetSMBCommandDecoder(BYTE code)
{
    return Commands()[code];
}

SMBCommandDecoder ReplaceSMBCommandDecoder(BYTE code, SMBCommandDecoder decoder)
{
    static const CommandArray own = BuildCommands();
    const SMBCommandDecoder replaced = Commands()[code];
    Commands()[code] = decoder != nullptr ? decoder : own[code];
    return replaced;
}

size_t DecodeSMBUnknownCommand(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    const CBoundedReader frame = smb.Frame();
    const BYTE wordCount = frame.U8(block);
    AddFormattedField(smb, "Word Count:", node, 1, TRUE, "%u", wordCount);
    // The parameter words are shown as they are, so that the Byte Count is read where it stands
    // whatever the command.
    const size_t words = 2u * wordCount;
    if (words > 0) {
        const HTREEITEM parameters = smb.AddExpandedField("Parameter Words:", node, 0);
        smb.DumpBytes(parameters, words, block + 1);
    }
    const size_t countAt = block + 1 + words;
    const UINT byteCount = frame.LE16(countAt);
    smb.SetOffset(static_cast<int>(countAt));
    AddFormattedField(smb, "Byte Count:", node, 2, TRUE, "%u", byteCount);
    const HTREEITEM data = smb.AddExpandedField("Data:", node, 0);
    return smb.DumpBytes(data, byteCount, countAt + 2);
}
