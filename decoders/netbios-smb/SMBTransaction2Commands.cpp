// Transaction2 and its secondary form, and the two commands that end its searches. The parameter
// and data areas are shown in hex: under a node named after the subcommand for the subcommands
// whose areas have a known layout, under "Data:" otherwise.
#include "DecoderLines.h"
#include "SMBBlockLines.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"

namespace {

constexpr BIT_FIELD_ENTRY kTransactionFlags[] = {
    {0x0000, 0, "(no flags)"},
    {0x0001, 1, "Disconnect TID"},
    {0x0002, 1, "One Way Transaction"},
};

bool HasNamedAreas(UINT subcommand)
{
    return subcommand <= 17 && subcommand != 4 && subcommand != 15;
}

// The gap up to the parameter offset, then what the byte count holds after it. The offsets count
// from the SMB header, so a block reached through an AndX offset is placed where it really is.
size_t GapAndRemainder(CSMBBlockLines& lines, UINT parameterOffset, UINT byteCount)
{
    const size_t gap = lines.Gap(parameterOffset);
    return byteCount > gap ? byteCount - gap : 0;
}

void Transaction2Request(CSMBBlockLines& lines)
{
    lines.U8("Word Count:");
    lines.U16("Total Parameter Count:");
    lines.U16("Total Data Count:");
    lines.U16("Max Parameter Count:");
    lines.U16("Max Data Count:");
    lines.U8("Max Setup Count:");
    lines.U8("Reserved:");
    lines.Bits("Flags:", 2, "0x%4.4X", kTransactionFlags);
    lines.U32("Timeout:");
    lines.U16("Reserved:");
    lines.U16("Parameter Count:");
    const UINT parameterOffset = lines.U16("Parameter Offset:");
    lines.U16("Data Count:");
    lines.U16("Data Offset:");
    const UINT setupCount = lines.U8("Setup Count:");
    lines.U8("Reserved:");
    UINT subcommand = 0;
    if (setupCount > 0) {
        subcommand = lines.Frame().LE16(lines.At());
        AddFormattedField(lines.Smb(), "Subcommand Code", lines.Node(), 2, TRUE, "%u (%s)", subcommand,
                          GetTrans2SubcommandName(subcommand));
        lines.Smb().Message().TransactionFunction = static_cast<int>(subcommand);
    }
    if (setupCount > 1)
        lines.Block("Setup:", 2u * (setupCount - 1));
    const UINT byteCount = lines.U16("Byte Count:");
    const size_t remainder = GapAndRemainder(lines, parameterOffset, byteCount);
    if (remainder == 0)
        return;
    if (setupCount > 0 && HasNamedAreas(subcommand)) {
        char title[96];
        FormatFieldText(title, sizeof(title), "%s %s", GetTrans2SubcommandName(subcommand), "Request");
        const HTREEITEM node = lines.Smb().AddBoldExpandedField(title, lines.Node(), 0, DECODE_IMAGE_FIELD);
        lines.Dump(node, remainder);
    } else {
        lines.Block("Data:", remainder);
    }
}

// The response rows up to the byte count; returns the parameter offset and the byte count.
void ResponseHead(CSMBBlockLines& lines, UINT* parameterOffset, UINT* byteCount, UINT* parameterCount,
                  UINT* dataOffset, UINT* dataCount)
{
    lines.U8("Word Count:");
    lines.U16("Total Parameter Count:");
    lines.U16("Total Data Count:");
    lines.U16("Reserved:");
    *parameterCount = lines.U16("Parameter Count:");
    *parameterOffset = lines.U16("Parameter Offset:");
    lines.U16("Parameter Displacement:");
    *dataCount = lines.U16("Data Count:");
    *dataOffset = lines.U16("Data Offset:");
    lines.U16("Data Displacement:");
    const UINT setupCount = lines.U8("Setup Count:");
    lines.U8("Reserved:");
    if (setupCount > 0)
        lines.Block("Setup:", 2u * setupCount);
    *byteCount = lines.U16("Byte Count:");
}

// The parameters and the data of a secondary message, each placed by its own offset.
void PlacedAreas(CSMBBlockLines& lines, UINT parameterOffset, UINT parameterCount, UINT dataOffset, UINT dataCount)
{
    lines.Gap(parameterOffset);
    if (parameterCount > 0)
        lines.Block("Parameters:", parameterCount);
    lines.Gap(dataOffset);
    if (dataCount > 0)
        lines.Block("Data:", dataCount);
}

size_t DecodeTransaction2(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    if (!smb.Message().IsResponse) {
        Transaction2Request(lines);
        return lines.At();
    }
    UINT parameterOffset = 0, byteCount = 0, parameterCount = 0, dataOffset = 0, dataCount = 0;
    ResponseHead(lines, &parameterOffset, &byteCount, &parameterCount, &dataOffset, &dataCount);
    const size_t remainder = GapAndRemainder(lines, parameterOffset, byteCount);
    if (remainder > 0)
        lines.Block("Data:", remainder);
    return lines.At();
}

size_t DecodeSecondaryTransaction2(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    UINT parameterOffset = 0, byteCount = 0, parameterCount = 0, dataOffset = 0, dataCount = 0;
    if (smb.Message().IsResponse) {
        ResponseHead(lines, &parameterOffset, &byteCount, &parameterCount, &dataOffset, &dataCount);
    } else {
        lines.U8("Word Count:");
        lines.U16("Total Parameter Count:");
        lines.U16("Total Data Count:");
        parameterCount = lines.U16("Parameter Count:");
        parameterOffset = lines.U16("Parameter Offset:");
        lines.U16("Parameter Displacement:");
        dataCount = lines.U16("Data Count:");
        dataOffset = lines.U16("Data Offset:");
        lines.U16("Data Displacement:");
        lines.U16("File Handle:");
        lines.U16("Byte Count:");
    }
    PlacedAreas(lines, parameterOffset, parameterCount, dataOffset, dataCount);
    return lines.At();
}

// Close Search and Find Notify Close share one layout.
size_t DecodeCloseSearch(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    if (!smb.Message().IsResponse)
        lines.U16("Find Handle:");
    lines.U16("Byte Count:");
    return lines.At();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x32, &DecodeTransaction2},
    {0x33, &DecodeSecondaryTransaction2},
    {0x34, &DecodeCloseSearch},
    {0x35, &DecodeCloseSearch},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBTransaction2CommandRows()
{
    return kRows;
}
