#include "NetBEUIDecoder.h"

#include "DecoderLines.h"
#include "FieldTable.h"
#include "NetBIOSSupport.h"
#include "ProtocolTables.h"
#include "TransportFields.h"

namespace {

// The session commands' header; the name, datagram, status and trace commands have 44 bytes.
constexpr UINT kShortestHeader = 14;

constexpr BIT_FIELD_ENTRY kStatusBits[] = {
    {0x0, 0, "(no flags)"},
    {0x4, 1, "Length exceeds host buffer size"},
    {0x8, 1, "Length exceeds Frame size"},
};

constexpr BIT_FIELD_ENTRY kDataFirstMiddleFlags[] = {
    {0x00, 0, "(no flags)"},
    {0x01, 1, "Receive Continue requested"},
    {0x02, 1, "Acknowledge expected"},
    {0x08, 1, "Acknowledge"},
};

constexpr BIT_FIELD_ENTRY kDataOnlyLastFlags[] = {
    {0x00, 0, "(no flags)"},
    {0x02, 1, "Acknowledge expected"},
    {0x04, 1, "Acknowledge with data"},
    {0x08, 1, "Acknowledge"},
};

// The commands' header layouts from their sixth byte on; lines whose content depends on a value
// (status requests, session numbers, flags) are written by AddCommandLines between the rows.
constexpr FIELD_LINE kAddNameQuery[] = {
    {"", 5, FieldShown::HexDump},
    {"Response Correlator:", 2, FieldShown::DecimalLE},
    {"", 16, FieldShown::HexDump},
    {"Name:", 16, FieldShown::NetBIOSName},
};
constexpr FIELD_LINE kNameInConflict[] = {
    {"", 7, FieldShown::HexDump},
    {"Name In Conflict:", 16, FieldShown::NetBIOSName},
    {"Sender's Name:", 16, FieldShown::NetBIOSName},
};
constexpr FIELD_LINE kStatusQuery[] = {
    {"Length of status buffer:", 2, FieldShown::DecimalLE},
    {"", 2, FieldShown::HexDump},
    {"Response Correlator:", 2, FieldShown::DecimalLE},
    {"Receiver's Name:", 16, FieldShown::NetBIOSName},
    {"Sender's Name:", 16, FieldShown::NetBIOSName},
};
constexpr FIELD_LINE kDatagram[] = {
    {"", 7, FieldShown::HexDump},
    {"Receiver's Name:", 16, FieldShown::NetBIOSName},
    {"Sender's Name:", 16, FieldShown::NetBIOSSender},
};
constexpr FIELD_LINE kDatagramBroadcast[] = {
    {"", 23, FieldShown::HexDump},
    {"Sender's Name:", 16, FieldShown::NetBIOSSender},
};
constexpr FIELD_LINE kOneReservedByte[] = {{"", 1, FieldShown::HexDump}};
constexpr FIELD_LINE kTwoReservedBytes[] = {{"", 2, FieldShown::HexDump}};
constexpr FIELD_LINE kResponseCorrelator[] = {{"Response Correlator:", 2, FieldShown::DecimalLE}};
constexpr FIELD_LINE kReceiverName[] = {{"Receiver's Name:", 16, FieldShown::NetBIOSName}};
constexpr FIELD_LINE kSenderName[] = {{"Sender's Name:", 16, FieldShown::NetBIOSName}};
constexpr FIELD_LINE kReservedName[] = {{"", 16, FieldShown::HexDump}};
constexpr FIELD_LINE kNameQuery[] = {
    {"Caller's Name Type:", 1, FieldShown::Decimal},
    {"", 2, FieldShown::HexDump},
    {"Response Correlator:", 2, FieldShown::DecimalLE},
    {"Query Name:", 16, FieldShown::NetBIOSName},
};
constexpr FIELD_LINE kAddNameResponse[] = {
    {"Status:", 1, FieldShown::Decimal},
    {"Name type:", 2, FieldShown::DecimalLE},
    {"Transmit Correlator:", 2, FieldShown::DecimalLE},
    {"", 2, FieldShown::HexDump},
    {"Name to be Added:", 16, FieldShown::NetBIOSName},
    {"Name to be Added:", 16, FieldShown::NetBIOSName},
};
constexpr FIELD_LINE kNameRecognized[] = {
    {"Caller's Name Type:", 1, FieldShown::Decimal},
    {"Transmit Correlator:", 2, FieldShown::DecimalLE},
};
constexpr FIELD_LINE kStatusResponse[] = {
    {"Transmit Correlator:", 2, FieldShown::DecimalLE},
    {"", 2, FieldShown::HexDump},
    {"Receiver's Name:", 16, FieldShown::NetBIOSName},
    {"Sender's Name:", 16, FieldShown::NetBIOSName},
};
// The session commands end with the two session numbers.
constexpr FIELD_LINE kAcknowledge[] = {
    {"", 3, FieldShown::HexDump},
    {"Transmit Correlator:", 2, FieldShown::DecimalLE},
    {"", 2, FieldShown::HexDump},
    {"Remote Session:", 1, FieldShown::Decimal},
    {"Local Session:", 1, FieldShown::Decimal},
};
constexpr FIELD_LINE kData[] = {
    {"Resync indicator:", 2, FieldShown::Hex4LE},
    {"Transmit Correlator:", 2, FieldShown::DecimalLE},
    {"Response Correlator:", 2, FieldShown::DecimalLE},
    {"Remote Session:", 1, FieldShown::Decimal},
    {"Local Session:", 1, FieldShown::Decimal},
};
constexpr FIELD_LINE kSessionConfirmInitialize[] = {
    {"", 1, FieldShown::HexDump},
    {"Max Data Receive Size:", 2, FieldShown::DecimalLE},
    {"Transmit Correlator:", 2, FieldShown::DecimalLE},
    {"Response Correlator:", 2, FieldShown::DecimalLE},
    {"Remote Session:", 1, FieldShown::Decimal},
    {"Local Session:", 1, FieldShown::Decimal},
};
constexpr FIELD_LINE kSessionEnd[] = {
    {"", 1, FieldShown::HexDump},
    {"Termination indicator:", 2, FieldShown::DecimalLE},
    {"", 4, FieldShown::HexDump},
    {"Remote Session:", 1, FieldShown::Decimal},
    {"Local Session:", 1, FieldShown::Decimal},
};
constexpr FIELD_LINE kDataAck[] = {
    {"", 1, FieldShown::HexDump},
    {"Total data bytes accepted:", 2, FieldShown::DecimalLE},
    {"", 4, FieldShown::HexDump},
    {"Remote Session:", 1, FieldShown::Decimal},
    {"Local Session:", 1, FieldShown::Decimal},
};
constexpr FIELD_LINE kSessionAlive[] = {
    {"", 7, FieldShown::HexDump},
    {"Remote Session:", 1, FieldShown::Decimal},
    {"Local Session:", 1, FieldShown::Decimal},
};

// The NetBIOS frame and every captured byte after it: the packet model's NetBIOS data ends where the
// 802.3 length does, and the padding of a short frame counts as data here.
CBoundedReader NetBIOSToFrameEnd(CPacket* packet)
{
    const BYTE* netbios = packet->GetNetBIOSReader().Data();
    UINT captured = 0;
    const BYTE* frame = packet->GetFrame(&captured);
    const int at = FrameOffsetOf(frame, static_cast<int>(captured), netbios);
    if (netbios == nullptr || at < 0)
        return {};
    return CBoundedReader(netbios, captured - static_cast<UINT>(at));
}

}  // namespace

BOOL CNetBEUIDecoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && m_Packet->GetEtherType() == ETHERTYPE_NETBEUI ? TRUE : FALSE;
}

int CNetBEUIDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("NetBEUI/NetBIOS");
    const CBoundedReader netbios = NetBIOSToFrameEnd(m_Packet);
    const int h = FrameOffsetOf(*this, netbios.Data());
    if (!m_Packet->IsNetBEUISessionFrame() || h < 0 || !netbios.Has(0, 5)) {
        DumpRemaining(node);
        return m_Offset;
    }
    m_Offset = h;
    const size_t header = static_cast<size_t>(h);
    const UINT headerLength = netbios.LE16(0);
    if (header + headerLength > static_cast<size_t>(m_Length)) {
        DumpRemaining(node);
        return m_Offset;
    }
    const bool complete = ReadGuard([&] {
        const CBoundedReader frame = Frame();
        AddFormattedField(*this, "Length:", node, 2, TRUE, "%u", headerLength);
        AddFormattedField(*this, "NetBIOS delimiter:", node, 2, TRUE, "0x%4.4X", frame.LE16(header + 2));
        const BYTE command = frame.U8(header + 4);
        AddFormattedField(*this, "Command:", node, 1, TRUE, "0x%2.2X (%s)", command, GetNetBIOSCommandName(command));
        AddCommandLines(node, header, command, header + headerLength);
        // Header bytes that the command's lines leave, when the length field says the header is
        // longer, are shown at their place too.
        if (static_cast<size_t>(m_Offset) < header + headerLength)
            AddHexDump(node, m_Data + m_Offset, static_cast<int>(header + headerLength - m_Offset));
    });
    if (complete && netbios.Length() > static_cast<size_t>(m_Offset - h)) {
        const intptr_t smb = reinterpret_cast<intptr_t>(m_Data + m_Offset);
        ShareOutput(&m_SMB);
        SharePacket(&m_SMB, m_Offset);
        if (m_SMB.Recognise(smb))
            m_Offset = m_SMB.Decode(smb);
        else
            AddRawData("Protocol Data", node);
    }
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CNetBEUIDecoder::AddCommandLines(HTREEITEM node, size_t h, BYTE command, size_t headerEnd)
{
    const CBoundedReader frame = Frame();
    const BYTE data1 = frame.U8(h + 5);
    auto at = [&](size_t offset) { m_Offset = static_cast<int>(h + offset); };
    // The rows of a layout from header offset `from` on.
    auto lines = [&](size_t from, std::span<const FIELD_LINE> rows) {
        at(from);
        AddFieldLines(*this, node, rows);
    };
    // A one-byte line whose text depends on its value.
    auto line = [&](const char* label, const char* text) { AddFormattedField(*this, label, node, 1, TRUE, "%s", text); };
    auto number = [&](const char* label, UINT value, const char* after = "") {
        AddFormattedField(*this, label, node, 1, TRUE, "%u%s", value, after);
    };
    switch (command) {
    case 0x00:
    case 0x01:
        lines(5, kAddNameQuery);
        return;
    case 0x02:
        lines(5, kNameInConflict);
        return;
    case 0x03:
        at(5);
        if (data1 == 0)
            line("Status request:", "NetBIOS 1.x or 2.0");
        else if (data1 == 1)
            line("Status request:", "NetBIOS 2.1 (initial status request)");
        else
            number("Status request:", data1, " names received");
        lines(6, kStatusQuery);
        return;
    case 0x07:
    case 0x13: {
        // The trace commands carry nothing this program reads: the rest of the header in hex
        // under one line.
        const HTREEITEM reserved = AddExpandedField("Reserved:", node, 0);
        if (headerEnd > h + 5) {
            const size_t count = headerEnd - h - 5;
            at(5);
            AddHexDump(reserved, frame.Bytes(h + 5, count), static_cast<int>(count));
        }
        return;
    }
    case 0x08:
        lines(5, kDatagram);
        return;
    case 0x09:
        lines(5, kDatagramBroadcast);
        return;
    case 0x0A: {
        lines(5, kOneReservedByte);
        const BYTE session = frame.U8(h + 6);
        if (session == 0)
            line("Local Session Number:", "0 (Find Name request)");
        else
            number("Local Session Number:", session);
        lines(7, kNameQuery);
        lines(28, session != 0 ? std::span<const FIELD_LINE>(kSenderName) : kReservedName);
        return;
    }
    case 0x0D:
        lines(5, kAddNameResponse);
        return;
    case 0x0E: {
        lines(5, kOneReservedByte);
        const BYTE state = frame.U8(h + 6);
        const bool session = state != 0 && state != 0xFF;
        if (state == 0)
            line("State of Name:", "No LISTEN pending or Find Name response");
        else if (state == 0xFF)
            line("State of Name:", "LISTEN pending but unable to establish session");
        else
            number("Local Session Number:", state);
        lines(7, kNameRecognized);
        lines(10, session ? std::span<const FIELD_LINE>(kResponseCorrelator) : kTwoReservedBytes);
        lines(12, kReceiverName);
        lines(28, session ? std::span<const FIELD_LINE>(kSenderName) : kReservedName);
        return;
    }
    case 0x0F: {
        at(5);
        if (data1 == 0)
            line("Status response:", "NetBIOS 1.x or 2.0");
        else
            number("Status response:", data1, " names received");
        const UINT status = frame.LE16(h + 6);
        const HTREEITEM flags = AddFormattedField(*this, "Status:", node, 2, FALSE, "0x%4.4X", status);
        AddBitFieldLines(flags, frame.Bytes(h + 7, 1), 1, 4, 4, kStatusBits, TRUE);
        AddFormattedField(*this, "Status data length:", node, 2, TRUE, "%u", status & 0x3FFFu);
        lines(8, kStatusResponse);
        return;
    }
    case 0x14:
    case 0x1C:
        lines(5, kAcknowledge);
        return;
    case 0x15:
    case 0x16: {
        at(5);
        const HTREEITEM flags = AddFormattedField(*this, "Flags:", node, 1, TRUE, "%u", data1);
        AddBitFieldLines(flags, frame.Bytes(h + 5, 1), 1, 8, 0, command == 0x15 ? kDataFirstMiddleFlags : kDataOnlyLastFlags,
                         TRUE);
        lines(6, kData);
        return;
    }
    case 0x17:
    case 0x19:
        lines(5, kSessionConfirmInitialize);
        return;
    case 0x18:
        lines(5, kSessionEnd);
        return;
    case 0x1A:
    case 0x1B:
        lines(5, kDataAck);
        return;
    case 0x1F:
        lines(5, kSessionAlive);
        return;
    default:
        return;
    }
}

BOOL CNetBEUIDecoder::Summary(int context, const BYTE* /*payload*/, UINT /*payloadLength*/, char* text)
{
    if (text == nullptr || m_Packet == nullptr)
        return FALSE;
    text[0] = '\0';
    const CBoundedReader netbios = NetBIOSToFrameEnd(m_Packet);
    if (m_Packet->IsNetBEUISessionFrame() && netbios.Length() >= kShortestHeader) {
        AppendSummaryText(text, "NetBIOS ");
        const UINT headerLength = netbios.LE16(0);
        if (netbios.Length() > headerLength) {
            const size_t before = std::strlen(text);
            SharePacket(&m_SMB, 0);
            if (m_SMB.Summary(context, netbios.Data() + headerLength,
                              static_cast<UINT>(netbios.Length() - headerLength), text))
                return TRUE;
            text[before] = '\0';
        }
        AppendSummaryText(text, "%s", GetNetBIOSCommandName(netbios.U8(4)));
        return TRUE;
    }
    const UINT type = m_Packet->GetRawEtherType();
    AppendSummaryText(text, "Ethernet Type: 0x%4.4X (%s)", type, GetEtherTypeName(static_cast<int>(type)));
    return TRUE;
}
