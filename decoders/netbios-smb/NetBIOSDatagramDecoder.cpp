#include "NetBIOSDatagramDecoder.h"

#include "DecoderLines.h"
#include "NetBIOSSupport.h"
#include "PortService.h"

namespace {

constexpr BYTE kErrorDatagram = 0x13;
constexpr BYTE kQueryRequest = 0x14;
constexpr BYTE kNegativeQueryResponse = 0x16;
// The header common to every datagram, up to the source port.
constexpr UINT kCommonHeader = 10;
// A direct or broadcast datagram's header: the common part, the datagram length and the packet
// offset; the names follow.
constexpr UINT kDirectHeader = 14;
// An error datagram is the common header and its one code byte.
constexpr UINT kErrorDatagramLength = 11;

constexpr BIT_FIELD_ENTRY kFragmentFlags[] = {
    {0x0, 0, "(no flags)"},
    {0x1, 1, "More fragments"},
    {0x2, 1, "First/Only fragment"},
};

constexpr BIT_FIELD_ENTRY kNodeTypes[] = {
    {0x0, 0, "B node"},
    {0x1, 1, "P node"},
    {0x2, 1, "M node"},
};

bool IsQuery(BYTE type)
{
    return type >= kQueryRequest && type <= kNegativeQueryResponse;
}

// Too short for field lines: a datagram of no more than its direct header, except an error
// datagram, which is whole at 11 bytes.
bool TooShort(BYTE type, UINT length)
{
    if (type == kErrorDatagram)
        return length < kErrorDatagramLength;
    return length <= kDirectHeader;
}

}  // namespace

BOOL CNetBIOSDatagramDecoder::Recognise(intptr_t /*start*/)
{
    return IsNetBIOSServiceFrame(m_Packet, m_Ports, PORT_SERVICE_NETBIOS_DATAGRAM);
}

int CNetBIOSDatagramDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("NetBIOS Datagram");
    const NETBIOS_PAYLOAD payload = GetNetBIOSPayload(m_Packet, m_Data, m_Length);
    if (payload.Data == nullptr || payload.Offset < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = payload.Offset;
    const BYTE type = static_cast<BYTE>(payload.Bytes.U8Or(0, 0));
    if (TooShort(type, payload.Length)) {
        DumpRemaining(node);
        return m_Offset;
    }
    bool complete = false;
    ReadGuard([&] { complete = AddDatagramLines(node, static_cast<size_t>(payload.Offset), type); });
    if (complete && (type == kErrorDatagram || IsQuery(type))) {
        AddRawData("Frame Padding", TVI_ROOT);
        return m_Offset;
    }
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

bool CNetBIOSDatagramDecoder::AddDatagramLines(HTREEITEM node, size_t p, BYTE type)
{
    const CBoundedReader frame = Frame();
    AddFormattedField(*this, "Message type:", node, 1, TRUE, "0x%2.2X (%s)", type, GetNBDSTypeName(type));
    const HTREEITEM flags = AddFormattedField(*this, "Flags:", node, 1, TRUE, "%u", frame.U8(p + 1));
    AddBitFieldLines(flags, frame.Bytes(p + 1, 1), 1, 2, 0, kFragmentFlags, TRUE);
    AddBitFieldLines(flags, frame.Bytes(p + 1, 1), 1, 2, 2, kNodeTypes, TRUE);
    AddFormattedField(*this, "Datagram ID:", node, 2, TRUE, "0x%4.4X", frame.BE16(p + 2));
    const BYTE* address = frame.Bytes(p + 4, 4);
    AddFormattedField(*this, "Source IP:", node, 4, TRUE, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    AddFormattedField(*this, "Source Port:", node, 2, TRUE, "%u", frame.BE16(p + 8));
    char name[NETBIOS_NAME_TEXT_SIZE];
    auto nameLine = [&](const char* label) {
        const size_t at = static_cast<size_t>(m_Offset);
        AddFormattedField(*this, label, node, frame.U8(at) + 2, TRUE, "%s", DecodeLengthPrefixedName(frame, at, name));
    };
    if (type == kErrorDatagram) {
        AddFormattedField(*this, "Error code:", node, 1, TRUE, "%u", frame.U8(p + kCommonHeader));
        return true;
    }
    if (IsQuery(type)) {
        nameLine("Destination Name:");
        return true;
    }
    AddFormattedField(*this, "Length:", node, 2, TRUE, "%u", frame.BE16(p + 10));
    AddFormattedField(*this, "Packet Offset:", node, 2, TRUE, "%u", frame.BE16(p + 12));
    nameLine("Source Name:");
    nameLine("Destination Name:");
    const intptr_t smb = reinterpret_cast<intptr_t>(m_Data + m_Offset);
    ShareOutput(&m_SMB);
    SharePacket(&m_SMB, m_Offset);
    if (m_SMB.Recognise(smb))
        m_Offset = m_SMB.Decode(smb);
    else
        AddRawData("Protocol Data", TVI_ROOT);
    return true;
}

BOOL CNetBIOSDatagramDecoder::Summary(int context, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr)
        return FALSE;
    const CBoundedReader bytes = CapturedPart(payload, payloadLength, m_Data, m_Length);
    const BYTE type = static_cast<BYTE>(bytes.U8Or(0, 0));
    if (TooShort(type, payloadLength))
        return FALSE;
    return ReadGuard([&] {
        const BYTE* a = bytes.Bytes(4, 4);
        char address[20];
        std::snprintf(address, sizeof(address), "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
        const UINT id = bytes.BE16(2);
        const UINT port = bytes.BE16(8);
        const char* name = GetNBDSTypeName(type);
        if (type == kErrorDatagram) {
            const BYTE code = bytes.U8(kCommonHeader);
            AppendSummaryText(text, "%s ID: %u ERROR: %u (%s) SOURCE: IP= %s, PORT= %u", name, id, code,
                              GetNBDSErrorName(code), address, port);
            return;
        }
        if (!IsQuery(type)) {
            // The user data follows the two names; it is offered to the SMB decoder when it can hold
            // an SMB header.
            const size_t second = kDirectHeader + 2 + static_cast<size_t>(bytes.U8Or(kDirectHeader, 0));
            if (second < payloadLength && bytes.Has(second)) {
                const size_t user = second + bytes.U8(second) + 2;
                if (user + SMB_HEADER_SIZE <= payloadLength) {
                    const size_t before = std::strlen(text);
                    SharePacket(&m_SMB, 0);
                    if (m_SMB.Summary(context, payload + user, static_cast<UINT>(payloadLength - user), text))
                        return;
                    text[before] = '\0';
                }
            }
        }
        AppendSummaryText(text, "%s ID: %u SOURCE: IP= %s, PORT= %u", name, id, address, port);
    });
}
