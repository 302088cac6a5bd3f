// The NT-dialect commands: NT Create And X, NT Transaction and its secondary form, NT Cancel and
// the NT rename.
#include "CodeNames.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "SMBBlockLines.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"

namespace {

constexpr BIT_FIELD_ENTRY kCreateFlags[] = {
    {0x00000000, 0, "(no flags)"},
    {0x00000002, 1, "Exclusive Oplock"},
    {0x00000004, 1, "Batch Oplock"},
    {0x00000008, 1, "Create Directory"},
    {0x00000010, 1, "Extended Response"},
};

constexpr BIT_FIELD_ENTRY kDesiredAccess[] = {
    {0x00000000, 0, "(no flags)"},      {0x00000001, 1, "Read"},
    {0x00000002, 1, "Write"},           {0x00000004, 1, "Append"},
    {0x00000008, 1, "Read EA"},         {0x00000010, 1, "Write EA"},
    {0x00000020, 1, "Execute"},         {0x00000040, 1, "Delete Child"},
    {0x00000080, 1, "Read Attributes"}, {0x00000100, 1, "Write Attributes"},
    {0x00010000, 1, "Delete"},          {0x00020000, 1, "Read Control"},
    {0x00040000, 1, "Write DAC"},       {0x00080000, 1, "Write Owner"},
    {0x00100000, 1, "Synchronize"},     {0x01000000, 1, "System Security"},
    {0x02000000, 1, "Maximum Allowed"}, {0x10000000, 1, "Generic All"},
    {0x20000000, 1, "Generic Execute"}, {0x40000000, 1, "Generic Write"},
    {0x80000000, 1, "Generic Read"},
};

constexpr BIT_FIELD_ENTRY kFileAttributes[] = {
    {0x00000000, 0, "(no flags)"},  {0x00000001, 1, "Read only"},   {0x00000002, 1, "Hidden file"},
    {0x00000004, 1, "System file"}, {0x00000008, 1, "Volume label"}, {0x00000010, 1, "Directory"},
    {0x00000020, 1, "Archive"},     {0x00000040, 1, "Device"},       {0x00000080, 1, "Normal"},
    {0x00000100, 1, "Temporary"},   {0x00000200, 1, "Sparse"},       {0x00000400, 1, "Reparse"},
    {0x00000800, 1, "Compressed"},  {0x00001000, 1, "Offline"},      {0x00002000, 1, "Name in use"},
    {0x00004000, 1, "Not indexed"}, {0x00008000, 1, "Encrypted"},
};

constexpr BIT_FIELD_ENTRY kShareAccess[] = {
    {0x0000, 0, "(no flags)"}, {0x0001, 1, "Read"}, {0x0002, 1, "Write"}, {0x0004, 1, "Delete"},
};

constexpr BIT_FIELD_ENTRY kCreateOptions[] = {
    {0x00000000, 0, "(no flags)"},
    {0x00000001, 1, "Directory"},
    {0x00000002, 1, "Write through"},
    {0x00000004, 1, "Sequential only"},
    {0x00000008, 1, "Intermediate buffering"},
    {0x00000010, 1, "Sync I/O alert"},
    {0x00000020, 1, "Sync I/O nonalert"},
    {0x00000040, 1, "Non-directory file"},
    {0x00000080, 1, "Create tree connection"},
    {0x00000100, 1, "Complete if oplocked"},
    {0x00000200, 1, "No extended attributes"},
    {0x00000400, 1, "8.3 filenames only"},
    {0x00000800, 1, "Random access"},
    {0x00001000, 1, "Delete on close"},
    {0x00002000, 1, "Open by file ID"},
    {0x00004000, 1, "Backup intent"},
    {0x00008000, 1, "No compression"},
    {0x00010000, 1, "Reserve opfilter"},
    {0x00020000, 1, "Open reparse point"},
    {0x00040000, 1, "Open no recall"},
    {0x00080000, 1, "Open for free space query"},
};

constexpr BIT_FIELD_ENTRY kSecurityFlags[] = {
    {0x00, 0, "(no flags)"}, {0x01, 1, "Context Tracking"}, {0x02, 1, "Effective Only"},
};

constexpr CODE_NAME_ENTRY kImpersonationLevels[] = {
    {0, "Anonymous"}, {1, "Identification"}, {2, "Impersonation"}, {3, "Delegation"}, {0, nullptr},
};

// The action and file type names are those of the Open File And X response.
constexpr CODE_NAME_ENTRY kOpenActions[] = {
    {0x0000, "No action taken"},
    {0x0001, "The file existed and was opened"},
    {0x0002, "The file did not exist but was created"},
    {0x0003, "The file existed and was truncated"},
    {0x8001, "The file existed and was opened and an OpLock was granted"},
    {0x8002, "The file did not exist but was created and an OpLock was granted"},
    {0x8003, "The file existed and was truncated and an OpLock was granted"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kFileTypes[] = {
    {0, "Disk file or directory"}, {1, "Named pipe in byte mode"}, {2, "Named pipe in message mode"},
    {3, "Spooled printer"}, {0, nullptr},
};

const char* OpenActionName(uint32_t action)
{
    // A value beyond the table's 16 bits must not match a row by its low bits.
    return action > 0xFFFF ? "unknown" : GetCodeName(kOpenActions, static_cast<int32_t>(action));
}

void NTTime(CSMBBlockLines& lines, const char* label)
{
    char text[SMB_TIME_TEXT_SIZE];
    lines.Frame().LE64(lines.At());
    AddFormattedField(lines.Smb(), label, lines.Node(), 8, TRUE, "%s", lines.Smb().FormatFileTime(lines.At(), text));
}

void Size64(CSMBBlockLines& lines, const char* label)
{
    char text[SMB_TIME_TEXT_SIZE];
    lines.Frame().LE64(lines.At());
    AddFormattedField(lines.Smb(), label, lines.Node(), 8, TRUE, "%s", lines.Smb().FormatSize64(lines.At(), text));
}

void NTCreateRequest(CSMBBlockLines& lines)
{
    lines.U8("Reserved:");
    lines.U16("Name Length:");
    lines.Bits("Flags:", 4, "0x%8.8X", kCreateFlags);
    lines.U32("Root Directory File Handle:");
    lines.Bits("Desired Access:", 4, "0x%8.8X", kDesiredAccess);
    Size64(lines, "Allocation Size:");
    lines.Bits("File Attributes:", 4, "0x%8.8X", kFileAttributes);
    lines.Bits("Share Access:", 4, "0x%8.8X", kShareAccess, 2);
    lines.U32("Create Disposition:");
    lines.Bits("Create Options:", 4, "0x%8.8X", kCreateOptions);
    const uint32_t level = lines.Frame().LE32(lines.At());
    AddFormattedField(lines.Smb(), "Impersonation Level:", lines.Node(), 4, TRUE, "%u (%s)", level,
                      GetCodeName(kImpersonationLevels, static_cast<int32_t>(level & 0xFFFF)));
    lines.Bits("Security Flags:", 1, "%u", kSecurityFlags);
    lines.U16("Byte Count:");
    lines.Pad();
    lines.String("Name:", lines.Smb().Message().IsUnicode);
}

void NTCreateResponse(CSMBBlockLines& lines)
{
    lines.U8("Oplock Level:");
    lines.U16("File Handle:");
    const uint32_t action = lines.Frame().LE32(lines.At());
    AddFormattedField(lines.Smb(), "Create Action:", lines.Node(), 4, TRUE, "%u (%s)", action, OpenActionName(action));
    NTTime(lines, "Creation Time:");
    NTTime(lines, "Last Access Time:");
    NTTime(lines, "Last Modified Time:");
    NTTime(lines, "Change Time:");
    lines.Bits("File Attributes:", 4, "0x%8.8X", kFileAttributes);
    Size64(lines, "Allocation Size:");
    Size64(lines, "End Of File:");
    const UINT type = lines.Frame().LE16(lines.At());
    AddFormattedField(lines.Smb(), "File Type:", lines.Node(), 2, TRUE, "%u (%s)", type,
                      GetCodeName(kFileTypes, static_cast<int32_t>(type & 0xFF)));
    lines.U16("Device State:", "0x%4.4X");
    const UINT directory = lines.Frame().U8(lines.At());
    AddFormattedField(lines.Smb(), "Is Directory:", lines.Node(), 1, TRUE, "%s", directory != 0 ? "Yes" : "No");
    lines.U16("Byte Count:");
}

size_t DecodeNTCreateAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.AndXHead();
    if (smb.Message().IsResponse)
        NTCreateResponse(lines);
    else
        NTCreateRequest(lines);
    return lines.At();
}

// ---- NT transactions --------------------------------------------------------------------------

void HexReserved(CSMBBlockLines& lines)
{
    lines.HexText("Reserved:", 3);
}

void Setup(CSMBBlockLines& lines, UINT setupCount)
{
    if (setupCount > 0)
        lines.Block("Setup:", 2u * setupCount);
}

void Area(CSMBBlockLines& lines, const char* label, uint32_t count)
{
    if (count > 0)
        lines.Block(label, count);
}

struct NT_RESPONSE_HEAD {
    uint32_t ParameterCount = 0;
    uint32_t ParameterOffset = 0;
    uint32_t DataCount = 0;
    UINT SetupCount = 0;
};

NT_RESPONSE_HEAD ResponseHead(CSMBBlockLines& lines)
{
    NT_RESPONSE_HEAD head;
    lines.U8("Word Count:");
    HexReserved(lines);
    lines.U32("Total Parameter Count:");
    lines.U32("Total Data Count:");
    head.ParameterCount = lines.U32("Parameter Count:");
    head.ParameterOffset = lines.U32("Parameter Offset:");
    lines.U32("Parameter Displacement:");
    head.DataCount = lines.U32("Data Count:");
    lines.U32("Data Offset:");
    lines.U32("Data Displacement:");
    head.SetupCount = lines.U8("Setup Count:");
    return head;
}

void NTTransactionRequest(CSMBBlockLines& lines)
{
    lines.U8("Word Count:");
    lines.U8("Max Setup Count:");
    lines.U16("Reserved:");
    lines.U32("Total Parameter Count:");
    lines.U32("Total Data Count:");
    lines.U32("Max Parameter Count:");
    lines.U32("Max Data Count:");
    lines.U32("Parameter Count:");
    const uint32_t parameterOffset = lines.U32("Parameter Offset:");
    lines.U32("Data Count:");
    lines.U32("Data Offset:");
    const UINT setupCount = lines.U8("Setup Count:");
    const UINT function = lines.Frame().LE16(lines.At());
    AddFormattedField(lines.Smb(), "Function:", lines.Node(), 2, TRUE, "%u (%s)", function,
                      GetSMBNTTransactionFunctionName(function));
    lines.Smb().Message().TransactionFunction = static_cast<int>(function);
    Setup(lines, setupCount);
    const UINT byteCount = lines.U16("Byte Count:");
    const size_t gap = lines.Gap(parameterOffset);
    if (byteCount <= gap)
        return;
    const size_t left = byteCount - gap;
    if (function >= 1 && function <= 8) {
        char title[96];
        FormatFieldText(title, sizeof(title), "%s %s", GetSMBNTTransactionFunctionName(function), "Request");
        const HTREEITEM node = lines.Smb().AddBoldExpandedField(title, lines.Node(), 0, DECODE_IMAGE_FIELD);
        lines.Dump(node, left);
    } else {
        lines.Block("Data:", left);
    }
}

size_t DecodeNTTransaction(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    if (!smb.Message().IsResponse) {
        NTTransactionRequest(lines);
        return lines.At();
    }
    const NT_RESPONSE_HEAD head = ResponseHead(lines);
    Setup(lines, head.SetupCount);
    const UINT byteCount = lines.U16("Byte Count:");
    const size_t gap = lines.Gap(head.ParameterOffset);
    if (byteCount > gap)
        lines.Block("Data:", byteCount - gap);
    return lines.At();
}

size_t DecodeSecondaryNTTransaction(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    if (smb.Message().IsResponse) {
        const NT_RESPONSE_HEAD head = ResponseHead(lines);
        Setup(lines, head.SetupCount);
        lines.U16("Byte Count:");
        lines.Gap(head.ParameterOffset);
        Area(lines, "Parameters:", head.ParameterCount);
        lines.OddPad();
        Area(lines, "Data:", head.DataCount);
        return lines.At();
    }
    lines.U8("Word Count:");
    HexReserved(lines);
    lines.U32("Total Parameter Count:");
    lines.U32("Total Data Count:");
    const uint32_t parameterCount = lines.U32("Parameter Count:");
    lines.U32("Parameter Offset:");
    lines.U32("Parameter Displacement:");
    const uint32_t dataCount = lines.U32("Data Count:");
    lines.U32("Data Offset:");
    lines.U32("Data Displacement:");
    lines.U8("Reserved:");
    lines.U16("Byte Count:");
    lines.OddPad();
    Area(lines, "Parameters:", parameterCount);
    lines.OddPad();
    Area(lines, "Data:", dataCount);
    return lines.At();
}

size_t DecodeNTCancel(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    lines.U16("Byte Count:");
    return lines.At();
}

size_t DecodeNTRename(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockLines lines(smb, node, block);
    lines.U8("Word Count:");
    if (smb.Message().IsResponse) {
        lines.U16("Byte Count:");
        return lines.At();
    }
    lines.U16("Search Attributes:", "0x%4.4X");
    lines.U16("Level of Interest:");
    lines.U32("Cluster Count:");
    lines.U16("Byte Count:");
    for (const char* title : {"Old Filename", "New Filename"}) {
        const HTREEITEM group = lines.Group(title);
        lines.BufferFormat(group);
        lines.Pad();
        lines.String("Filename:", smb.Message().IsUnicode, group);
    }
    return lines.At();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0xA0, &DecodeNTTransaction},
    {0xA1, &DecodeSecondaryNTTransaction},
    {0xA2, &DecodeNTCreateAndX},
    {0xA4, &DecodeNTCancel},
    {0xA5, &DecodeNTRename},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBNTCommandRows()
{
    return kRows;
}
