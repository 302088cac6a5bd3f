#include "NetBEUIDecoder.h"

#include "DecoderLines.h"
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
    char text[NETBIOS_NAME_TEXT_SIZE];
    auto at = [&](size_t offset) { m_Offset = static_cast<int>(h + offset); };
    auto hex = [&](size_t first, size_t last) {
        at(first);
        AddHexDump(node, frame.Bytes(h + first, last - first + 1), static_cast<int>(last - first + 1));
    };
    auto byte = [&](size_t offset, const char* label) {
        at(offset);
        AddFormattedField(*this, label, node, 1, TRUE, "%u", frame.U8(h + offset));
    };
    auto word = [&](size_t offset, const char* label, const char* format = "%u") {
        at(offset);
        AddFormattedField(*this, label, node, 2, TRUE, format, frame.LE16(h + offset));
    };
    auto name = [&](size_t offset, const char* label) {
        at(offset);
        AddFormattedField(*this, label, node, 16, TRUE, "%s", FormatNetBIOSName(frame.Bytes(h + offset, 16), text));
    };
    // A datagram's sender: a permanent node name (ten zero bytes and the adapter's address) is shown
    // as that address.
    auto sender = [&](size_t offset, const char* label) {
        const BYTE* b = frame.Bytes(h + offset, 16);
        bool permanent = true;
        for (int i = 0; i < 10; ++i)
            permanent = permanent && b[i] == 0;
        if (!permanent) {
            name(offset, label);
            return;
        }
        at(offset);
        AddFormattedField(*this, label, node, 16, TRUE, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", b[10], b[11], b[12],
                          b[13], b[14], b[15]);
    };
    auto sessions = [&] {
        byte(12, "Remote Session:");
        byte(13, "Local Session:");
    };
    const BYTE data1 = frame.U8(h + 5);
    switch (command) {
    case 0x00:
    case 0x01:
        hex(5, 9);
        word(10, "Response Correlator:");
        hex(12, 27);
        name(28, "Name:");
        return;
    case 0x02:
        hex(5, 11);
        name(12, "Name In Conflict:");
        name(28, "Sender's Name:");
        return;
    case 0x03:
        at(5);
        if (data1 == 0)
            AddFormattedField(*this, "Status request:", node, 1, TRUE, "NetBIOS 1.x or 2.0");
        else if (data1 == 1)
            AddFormattedField(*this, "Status request:", node, 1, TRUE, "NetBIOS 2.1 (initial status request)");
        else
            AddFormattedField(*this, "Status request:", node, 1, TRUE, "%u names received", data1);
        word(6, "Length of status buffer:");
        hex(8, 9);
        word(10, "Response Correlator:");
        name(12, "Receiver's Name:");
        name(28, "Sender's Name:");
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
        hex(5, 11);
        name(12, "Receiver's Name:");
        sender(28, "Sender's Name:");
        return;
    case 0x09:
        hex(5, 27);
        sender(28, "Sender's Name:");
        return;
    case 0x0A: {
        hex(5, 5);
        const BYTE session = frame.U8(h + 6);
        at(6);
        if (session == 0)
            AddFormattedField(*this, "Local Session Number:", node, 1, TRUE, "0 (Find Name request)");
        else
            AddFormattedField(*this, "Local Session Number:", node, 1, TRUE, "%u", session);
        byte(7, "Caller's Name Type:");
        hex(8, 9);
        word(10, "Response Correlator:");
        name(12, "Query Name:");
        if (session != 0)
            name(28, "Sender's Name:");
        else
            hex(28, 43);
        return;
    }
    case 0x0D:
        byte(5, "Status:");
        word(6, "Name type:");
        word(8, "Transmit Correlator:");
        hex(10, 11);
        name(12, "Name to be Added:");
        name(28, "Name to be Added:");
        return;
    case 0x0E: {
        hex(5, 5);
        const BYTE state = frame.U8(h + 6);
        const bool session = state != 0 && state != 0xFF;
        at(6);
        if (state == 0)
            AddFormattedField(*this, "State of Name:", node, 1, TRUE, "No LISTEN pending or Find Name response");
        else if (state == 0xFF)
            AddFormattedField(*this, "State of Name:", node, 1, TRUE, "LISTEN pending but unable to establish session");
        else
            AddFormattedField(*this, "Local Session Number:", node, 1, TRUE, "%u", state);
        byte(7, "Caller's Name Type:");
        word(8, "Transmit Correlator:");
        if (session)
            word(10, "Response Correlator:");
        else
            hex(10, 11);
        name(12, "Receiver's Name:");
        if (session)
            name(28, "Sender's Name:");
        else
            hex(28, 43);
        return;
    }
    case 0x0F: {
        at(5);
        if (data1 == 0)
            AddFormattedField(*this, "Status response:", node, 1, TRUE, "NetBIOS 1.x or 2.0");
        else
            AddFormattedField(*this, "Status response:", node, 1, TRUE, "%u names received", data1);
        const UINT status = frame.LE16(h + 6);
        const HTREEITEM line = AddFormattedField(*this, "Status:", node, 2, FALSE, "0x%4.4X", status);
        AddBitFieldLines(line, frame.Bytes(h + 7, 1), 1, 4, 4, kStatusBits, TRUE);
        AddFormattedField(*this, "Status data length:", node, 2, TRUE, "%u", status & 0x3FFFu);
        word(8, "Transmit Correlator:");
        hex(10, 11);
        name(12, "Receiver's Name:");
        name(28, "Sender's Name:");
        return;
    }
    case 0x14:
    case 0x1C:
        hex(5, 7);
        word(8, "Transmit Correlator:");
        hex(10, 11);
        sessions();
        return;
    case 0x15:
    case 0x16: {
        at(5);
        const HTREEITEM flags = AddFormattedField(*this, "Flags:", node, 1, TRUE, "%u", data1);
        if (command == 0x15)
            AddBitFieldLines(flags, frame.Bytes(h + 5, 1), 1, 8, 0, kDataFirstMiddleFlags, TRUE);
        else
            AddBitFieldLines(flags, frame.Bytes(h + 5, 1), 1, 8, 0, kDataOnlyLastFlags, TRUE);
        word(6, "Resync indicator:", "0x%4.4X");
        word(8, "Transmit Correlator:");
        word(10, "Response Correlator:");
        sessions();
        return;
    }
    case 0x17:
    case 0x19:
        hex(5, 5);
        word(6, "Max Data Receive Size:");
        word(8, "Transmit Correlator:");
        word(10, "Response Correlator:");
        sessions();
        return;
    case 0x18:
        hex(5, 5);
        word(6, "Termination indicator:");
        hex(8, 11);
        sessions();
        return;
    case 0x1A:
    case 0x1B:
        hex(5, 5);
        word(6, "Total data bytes accepted:");
        hex(8, 11);
        sessions();
        return;
    case 0x1F:
        hex(5, 11);
        sessions();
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
