// The transaction family 0x25 and 0x26. A Transaction request's name says what its data is: a
// mailslot write, a call of the LANMAN remote API or a named-pipe function; anything else, and
// every response, shows its parameters and data in hex.
#include <strings.h>

#include "DecoderLines.h"
#include "SMBBlockFields.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"

namespace {

constexpr BIT_FIELD_ENTRY kTransactionFlags[] = {
    {0x0000, 0, "(no flags)"}, {0x0001, 1, "Disconnect TID"}, {0x0002, 1, "One Way Transaction"},
};

bool HasPrefix(const char* name, const char* prefix, size_t length)
{
    return strncasecmp(name, prefix, length) == 0;
}

bool IsMailslot(const char* name) { return HasPrefix(name, "\\MAILSLOT\\", 10); }
bool IsLANMAN(const char* name) { return HasPrefix(name, "\\PIPE\\LANMAN", 12); }
bool IsPipe(const char* name) { return HasPrefix(name, "\\PIPE\\", 6); }

const char* MailslotFunctionName(UINT code)
{
    return code == 1 ? "Write Mail Slot" : "unknown";
}

bool IsKnownPipeFunction(UINT code)
{
    return strcmp(GetSMBPipeFunctionName(code), "unknown") != 0;
}

// The data of a Transaction request, presented as its name says.
void RequestData(CSMBBlockFields& f, CSMBDecoder& smb, size_t length, bool hasFunction)
{
    const SMB_MESSAGE_STATE& message = smb.Message();
    const char* name = message.TransactionName;
    if (IsMailslot(name)) {
        f.HexNode("Mailslot Write", length, true);
    } else if (IsLANMAN(name)) {
        const HTREEITEM api = smb.AddBoldExpandedField("LANMAN Remote API Request", f.Node(), 0, DECODE_IMAGE_FIELD);
        f.Under(api);
        f.Named16("Function Code:", "%u (%s)", &GetLANMANApiName);
        f.HexNode("Data:", length > 2 ? length - 2 : 0);
        f.Under();
    } else if (IsPipe(name) && hasFunction && IsKnownPipeFunction(static_cast<UINT>(message.TransactionFunction))) {
        char title[96];
        FormatFieldText(title, sizeof(title), "%s %s", GetSMBPipeFunctionName(static_cast<UINT>(message.TransactionFunction)),
                        "Request");
        f.HexNode(title, length, true);
    } else {
        f.HexNode("Data:", length);
    }
}

size_t TransactionRequest(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    SMB_MESSAGE_STATE& message = smb.Message();
    message.TransactionFunction = 0;
    if (!CSMBDecoder::GetTransactionName(smb.Frame(), message.Header, block, message.IsUnicode, message.TransactionName))
        return block;
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    f.LE16("Total Parameter Count:");
    f.LE16("Total Data Count:");
    f.LE16("Max Parameter Count:");
    f.LE16("Max Data Count:");
    f.U8("Max Setup Count:");
    f.U8("Reserved:");
    f.Bits16("Flags:", "0x%4.4X", kTransactionFlags);
    f.LE32("Timeout:");
    f.LE16("Reserved:");
    f.LE16("Parameter Count:");
    const UINT parameterOffset = f.LE16("Parameter Offset:");
    f.LE16("Data Count:");
    f.LE16("Data Offset:");
    size_t setup = 2u * f.U8("Setup Count:");
    f.U8("Reserved:");
    bool hasFunction = false;
    if (setup > 0) {
        const char* name = message.TransactionName;
        if (IsMailslot(name) || IsPipe(name)) {
            message.TransactionFunction = static_cast<int>(
                f.Named16("Subcommand Code", "%u (%s)", IsMailslot(name) ? &MailslotFunctionName : &GetSMBPipeFunctionName));
            hasFunction = true;
            setup -= 2;
        }
        f.HexNode("Setup:", setup);
    }
    const UINT byteCount = f.ByteCount();
    const size_t area = f.Position();
    // The name as shown, cut to 79 characters, decides how the data is presented.
    f.PaddedName("Name:", message.TransactionName, SMB_TRANSACTION_NAME_MAX_CHARS);
    f.PadTo(parameterOffset);
    const size_t consumed = f.Position() - area;
    if (byteCount <= consumed)
        return f.End();
    RequestData(f, smb, byteCount - consumed, hasFunction);
    return f.End();
}

// Padding to each declared offset, then the parameters and the data of a secondary message.
void ParametersAndData(CSMBBlockFields& f, UINT parameterCount, UINT parameterOffset, UINT dataCount, UINT dataOffset)
{
    f.PadTo(parameterOffset);
    if (parameterCount != 0)
        f.HexNode("Parameters:", parameterCount);
    f.PadTo(dataOffset);
    if (dataCount != 0)
        f.HexNode("Data:", dataCount);
}

size_t TransactionResponse(CSMBDecoder& smb, HTREEITEM node, size_t block, bool secondary)
{
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    f.LE16("Total Parameter Count:");
    f.LE16("Total Data Count:");
    f.LE16("Reserved:");
    const UINT parameterCount = f.LE16("Parameter Count:");
    const UINT parameterOffset = f.LE16("Parameter Offset:");
    f.LE16("Parameter Displacement:");
    const UINT dataCount = f.LE16("Data Count:");
    const UINT dataOffset = f.LE16("Data Offset:");
    f.LE16("Data Displacement:");
    const UINT setup = f.U8("Setup Count:");
    f.U8(secondary ? "Reserved2:" : "Reserved:");
    if (setup != 0)
        f.HexNode("Setup:", 2u * setup);
    const UINT byteCount = f.ByteCount();
    if (secondary) {
        ParametersAndData(f, parameterCount, parameterOffset, dataCount, dataOffset);
        return f.End();
    }
    const size_t area = f.Position();
    f.PadTo(parameterOffset);
    const size_t consumed = f.Position() - area;
    if (byteCount > consumed)
        f.HexNode("Data:", byteCount - consumed);
    return f.End();
}

size_t DecodeTransaction(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    return smb.Message().IsResponse ? TransactionResponse(smb, node, block, false) : TransactionRequest(smb, node, block);
}

size_t DecodeSecondaryTransaction(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    if (smb.Message().IsResponse)
        return TransactionResponse(smb, node, block, true);
    CSMBBlockFields f(smb, node, block);
    f.WordCount();
    f.LE16("Total Parameter Count:");
    f.LE16("Total Data Count:");
    const UINT parameterCount = f.LE16("Parameter Count:");
    const UINT parameterOffset = f.LE16("Parameter Offset:");
    f.LE16("Parameter Displacement:");
    const UINT dataCount = f.LE16("Data Count:");
    const UINT dataOffset = f.LE16("Data Offset:");
    f.LE16("Data Displacement:");
    f.ByteCount();
    ParametersAndData(f, parameterCount, parameterOffset, dataCount, dataOffset);
    return f.End();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x25, &DecodeTransaction},
    {0x26, &DecodeSecondaryTransaction},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBTransactionCommands()
{
    return kRows;
}
