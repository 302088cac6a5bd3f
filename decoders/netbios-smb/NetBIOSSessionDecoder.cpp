#include "NetBIOSSessionDecoder.h"

#include "DecoderLines.h"
#include "NetBIOSSupport.h"
#include "PortService.h"

namespace {

constexpr BYTE kSessionRequest = 0x81;
constexpr BYTE kNegativeResponse = 0x83;
constexpr BYTE kRetargetResponse = 0x84;
constexpr size_t kHeader = 4;
// A session message this long may carry an SMB header after the session header.
constexpr UINT kSmallestSMBMessage = kHeader + SMB_HEADER_SIZE;

constexpr BIT_FIELD_ENTRY kFlags[] = {
    {0x00, 0, "(no flags)"},
    {0x01, 1, "Length extension"},
};

// IsNBSSMessage over a payload of which only the first bytes may have been captured: it reads at
// most eight bytes, and those that were not captured count as zero.
bool BeginsSessionPacket(const CBoundedReader& captured, UINT length)
{
    BYTE head[8] = {};
    const size_t n = captured.Length() < sizeof(head) ? captured.Length() : sizeof(head);
    if (n > 0)
        captured.Copy(0, head, n);
    return IsNBSSMessage(head, length) != FALSE;
}

}  // namespace

BOOL CNetBIOSSessionDecoder::Recognise(intptr_t /*start*/)
{
    return IsNetBIOSServiceFrame(m_Packet, m_Ports, PORT_SERVICE_NETBIOS_SESSION);
}

int CNetBIOSSessionDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const NETBIOS_PAYLOAD payload = GetNetBIOSPayload(m_Packet, m_Data, m_Length);
    if (payload.Data == nullptr || payload.Offset < 0) {
        AddField("(headers only)", AddProtocolNode("NetBIOS Session"), 0);
        return m_Offset;
    }
    const bool session = payload.Length >= kHeader && BeginsSessionPacket(payload.Bytes, payload.Length);
    const HTREEITEM node = AddProtocolNode(session ? "NetBIOS Session" : "NetBIOS Session (continuation)");
    m_Offset = payload.Offset;
    if (!session) {
        DumpRemaining(node);
        return m_Offset;
    }
    if (ReadGuard([&] { AddPacketLines(node, static_cast<size_t>(payload.Offset)); }))
        AddRawData("Protocol Data", TVI_ROOT);
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CNetBIOSSessionDecoder::AddPacketLines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    const BYTE type = frame.U8(p);
    AddFormattedField(*this, "Type:", node, 1, TRUE, "0x%2.2X (%s)", type, GetNBSSPacketTypeName(type));
    const HTREEITEM flags = AddFormattedField(*this, "Flags:", node, 1, TRUE, "0x%4.4X", frame.U8(p + 1));
    AddBitFieldLines(flags, frame.Bytes(p + 1, 1), 1, 8, 0, kFlags, TRUE);
    AddFormattedField(*this, "Length:", node, 2, TRUE, "%u", frame.BE16(p + 2));
    char name[NETBIOS_NAME_TEXT_SIZE];
    switch (type) {
    case kSessionRequest: {
        const size_t called = p + kHeader;
        AddFormattedField(*this, "Called Name:", node, frame.U8(called) + 2, TRUE, "%s",
                          DecodeLengthPrefixedName(frame, called, name));
        const size_t calling = static_cast<size_t>(m_Offset);
        AddFormattedField(*this, "Calling Name:", node, frame.U8(calling) + 2, TRUE, "%s",
                          DecodeLengthPrefixedName(frame, calling, name));
        return;
    }
    case kNegativeResponse: {
        const BYTE code = frame.U8(p + kHeader);
        AddFormattedField(*this, "Error code:", node, 1, TRUE, "%u (%s)", code, GetNBSSErrorName(code));
        return;
    }
    case kRetargetResponse: {
        const BYTE* address = frame.Bytes(p + kHeader, 4);
        AddFormattedField(*this, "Retarget IP:", node, 4, TRUE, "%u.%u.%u.%u", address[0], address[1], address[2],
                          address[3]);
        AddFormattedField(*this, "Retarget Port:", node, 2, TRUE, "%u", frame.BE16(p + 8));
        return;
    }
    default: {
        // A message, a positive response or a keep-alive: whatever follows may be an SMB message.
        const intptr_t smb = reinterpret_cast<intptr_t>(m_Data + p + kHeader);
        ShareOutput(&m_SMB);
        SharePacket(&m_SMB, static_cast<int>(p + kHeader));
        if (m_SMB.Recognise(smb))
            m_Offset = m_SMB.Decode(smb);
        return;
    }
    }
}

BOOL CNetBIOSSessionDecoder::Summary(int context, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kHeader)
        return FALSE;
    const CBoundedReader bytes = CapturedPart(payload, payloadLength, m_Data, m_Length);
    if (!BeginsSessionPacket(bytes, payloadLength))
        return FALSE;
    return ReadGuard([&] {
        const BYTE type = bytes.U8(0);
        const UINT length = static_cast<UINT>(bytes.BigEndian(1, 3) & 0x1FFFF);
        const char* name = GetNBSSPacketTypeName(type);
        if (type == kNegativeResponse) {
            if (payloadLength < 5)
                throw CTruncatedInput{};
            AppendSummaryText(text, "%s LENGTH: %u ERROR: %s", name, length, GetNBSSErrorName(bytes.U8(4)));
            return;
        }
        if (type == kRetargetResponse) {
            if (payloadLength < 10)
                throw CTruncatedInput{};
            const BYTE* a = bytes.Bytes(4, 4);
            char address[20];
            std::snprintf(address, sizeof(address), "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
            AppendSummaryText(text, "%s LENGTH: %u RETARGET: IP= %s, PORT= %u", name, length, address, bytes.BE16(8));
            return;
        }
        if (payloadLength >= kSmallestSMBMessage) {
            const size_t before = std::strlen(text);
            SharePacket(&m_SMB, 0);
            if (m_SMB.Summary(context, payload + kHeader, payloadLength - kHeader, text))
                return;
            text[before] = '\0';
        }
        AppendSummaryText(text, "%s LENGTH: %u", name, length);
    });
}
