#include "VTPDecoder.h"

#include <cstdio>

#include "CodeNames.h"
#include "EtherTypes.h"
#include "ProtocolDecoder.h"
#include "LinkDecoderSupport.h"
#include "Packet.h"

namespace {

constexpr UINT kSnapProtocolVTP = 0x2003;
constexpr UINT kMinimumPayload = 35;
constexpr size_t kDomainSize = 32;
constexpr int kRecordHeader = 12;

constexpr CODE_NAME_ENTRY kMessages[] = {{1, "Summary-Advert"}, {2, "Subset-Advert"}, {3, "Advert-Request"}, {0, nullptr}};
constexpr CODE_NAME_ENTRY kVLANTypes[] = {{1, "Ethernet"}, {2, "FDDI"}, {3, "TrCRF"}, {4, "FDDI-net"}, {5, "TrBRF"}, {0, nullptr}};
constexpr CODE_NAME_ENTRY kTLVTypes[] = {
    {1, "Source-Routing Ring Number"}, {2, "Source-Routing Bridge Number"}, {3, "Spanning-Tree Protocol Type"},
    {4, "Parent VLAN"}, {5, "Translationally Bridged VLANs"}, {6, "Pruning"}, {7, "Bridge Type"},
    {8, "Max ARE Hop Count"}, {9, "Max STE Hop Count"}, {10, "Backup CRF Mode"}, {0, nullptr},
};
constexpr CODE_NAME_ENTRY kSTPTypes[] = {{1, "SRT"}, {2, "SRB"}, {3, "Auto"}, {0, nullptr}};
constexpr CODE_NAME_ENTRY kPruning[] = {{1, "Enabled"}, {2, "Disabled"}, {0, nullptr}};
constexpr CODE_NAME_ENTRY kBridgeTypes[] = {{1, "SRT"}, {2, "SRB"}, {0, nullptr}};
constexpr CODE_NAME_ENTRY kBackupCRF[] = {
    {1, "TrCRF is configured as a backup"}, {2, "TrCRF is not configured as a backup"}, {0, nullptr}};

const char* MessageName(UINT code) { return GetCodeName(kMessages, static_cast<int32_t>(code & 0xFF)); }

// The characters of a zero-padded name up to its first zero byte, at most size of them.
void CopyName(const BYTE* name, size_t size, char* out, size_t outSize)
{
    size_t n = 0;
    while (n < size && n + 1 < outSize && name[n] != 0) {
        out[n] = static_cast<char>(name[n]);
        ++n;
    }
    out[n] = '\0';
}

}  // namespace

BOOL CVTPDecoder::Recognise(intptr_t /*start*/)
{
    UINT length = 0;
    return IsSnapProtocol(m_Packet, kSnapProtocolVTP) && m_Packet->GetPayload(&length) != nullptr && length >= kMinimumPayload
               ? TRUE
               : FALSE;
}

int CVTPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, "Virtual Trunking Protocol", payload, length, kMinimumPayload, &node);
    if (at >= 0)
        ReadGuard([&] { AddMessageLines(node, static_cast<size_t>(at)); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CVTPDecoder::AddDomainLines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    AddFormattedField(*this, "Management Domain Length:", node, 1, TRUE, "%u", frame.U8(p + 3));
    char name[kDomainSize + 1];
    CopyName(frame.Bytes(p + 4, kDomainSize), kDomainSize, name, sizeof(name));
    AddFormattedField(*this, "Management Domain:", node, static_cast<int>(kDomainSize), TRUE, "%s", name);
}

void CVTPDecoder::AddMessageLines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    AddFormattedField(*this, "Version:", node, 1, TRUE, "%u", frame.U8(p));
    const UINT code = frame.U8(p + 1);
    AddFormattedField(*this, "Code:", node, 1, TRUE, "%u (%s)", code, MessageName(code));
    char text[64];
    switch (code) {
    case 1: {
        AddFormattedField(*this, "Followers:", node, 1, TRUE, "%u", frame.U8(p + 2));
        AddDomainLines(node, p);
        AddFormattedField(*this, "Configuration Revision Number:", node, 4, TRUE, "%u", frame.BE32(p + 36));
        AddFormattedField(*this, "Updater Identity:", node, 4, TRUE, "%s", FormatIPv4Text(frame.Bytes(p + 40, 4), text));
        const char* d = reinterpret_cast<const char*>(frame.Bytes(p + 44, 12));
        AddFormattedField(*this, "Update Timestamp:", node, 12, TRUE, "%.2s-%.2s-%.2s %.2s:%.2s:%.2s", d, d + 2, d + 4, d + 6,
                          d + 8, d + 10);
        AddFormattedField(*this, "MD5 Digest:", node, 16, TRUE, "%s", CPacket::GetHexText(frame.Bytes(p + 56, 16), 16, text, sizeof(text)));
        break;
    }
    case 2: {
        AddFormattedField(*this, "Sequence Number:", node, 1, TRUE, "%u", frame.U8(p + 2));
        AddDomainLines(node, p);
        AddFormattedField(*this, "Configuration Revision Number:", node, 4, TRUE, "%u", frame.BE32(p + 36));
        // Each record moves the offset on by at least its 12-byte header, so the walk ends.
        while (m_Offset + kRecordHeader < m_Length) {
            const int before = m_Offset;
            m_Offset = DecodeVLANInfo(node, m_Data, m_Offset);
            if (m_Offset <= before)
                break;
        }
        break;
    }
    case 3:
        AddFormattedField(*this, "Reserved:", node, 1, TRUE, "%u", frame.U8(p + 2));
        AddDomainLines(node, p);
        AddFormattedField(*this, "Start Value:", node, 2, TRUE, "0x%4.4X", frame.BE16(p + 36));
        break;
    case 4:
        AddFormattedField(*this, "Reserved:", node, 1, TRUE, "%u", frame.U8(p + 2));
        AddDomainLines(node, p);
        AddFormattedField(*this, "Reserved:", node, 2, TRUE, "%s", CPacket::GetHexText(frame.Bytes(p + 36, 2), 2, text, sizeof(text)));
        AddFormattedField(*this, "VLAN ID:", node, 2, TRUE, "0x%4.4X", frame.BE16(p + 38));
        break;
    default:
        break;
    }
}

int CVTPDecoder::DecodeVLANInfo(HTREEITEM parent, const BYTE* data, int position)
{
    // The frame's reader, whatever data says: a record is only ever read inside the frame.
    const CBoundedReader frame = data == m_Data ? Frame() : CBoundedReader();
    const size_t r = static_cast<size_t>(position);
    m_Offset = position;
    const HTREEITEM info = AddExpandedField("VLAN Information", parent, 0);
    const UINT recordLength = frame.U8(r);
    AddFormattedField(*this, "VLAN Information Length:", info, 1, TRUE, "%u", recordLength);
    const UINT status = frame.U8(r + 1);
    AddFormattedField(*this, "Status:", info, 1, TRUE, "0x%02x%s", status, (status & 1) != 0 ? " (VLAN suspended)" : "");
    const UINT type = frame.U8(r + 2);
    AddFormattedField(*this, "VLAN Type:", info, 1, TRUE, "%u (%s)", type, GetCodeName(kVLANTypes, static_cast<int32_t>(type)));
    const UINT nameLength = frame.U8(r + 3);
    AddFormattedField(*this, "VLAN Name Length:", info, 1, TRUE, "%u", nameLength);
    AddFormattedField(*this, "ISL VLAN ID:", info, 2, TRUE, "0x%4.4X", frame.BE16(r + 4));
    AddFormattedField(*this, "MTU Size:", info, 2, TRUE, "%u", frame.BE16(r + 6));
    AddFormattedField(*this, "802.10 Index:", info, 4, TRUE, "0x%8.8X", frame.BE32(r + 8));
    const UINT padded = (nameLength + 3u) & ~3u;
    char name[260];
    CopyName(frame.Bytes(r + kRecordHeader, padded), nameLength, name, sizeof(name));
    AddFormattedField(*this, "VLAN Name:", info, static_cast<int>(padded), TRUE, "%s", name);
    int number = 1;
    char label[24];
    // Each TLV moves the position on by at least its 2-byte header, so the walk ends.
    while (static_cast<UINT>(m_Offset - position) < recordLength) {
        const UINT tlvType = frame.U8(static_cast<size_t>(m_Offset));
        const UINT tlvLength = frame.U8(static_cast<size_t>(m_Offset) + 1);
        FormatFieldText(label, sizeof(label), "Value #%d", number++);
        const HTREEITEM value = AddExpandedField(label, info, 0);
        AddFormattedField(*this, "Type:", value, 1, TRUE, "%u (%s)", tlvType, GetCodeName(kTLVTypes, static_cast<int32_t>(tlvType)));
        AddFormattedField(*this, "Length:", value, 1, TRUE, "%u", tlvLength);
        m_Offset = DecodeVLANTLV(value, static_cast<int>(tlvType), static_cast<int>(tlvLength), data, m_Offset);
    }
    return m_Offset;
}

int CVTPDecoder::DecodeVLANTLV(HTREEITEM parent, int type, int length, const BYTE* data, int position)
{
    if (length > 2 || type < 1 || type > 10 || data != m_Data)
        return position;
    const UINT value = Frame().BE16(static_cast<size_t>(position));
    m_Offset = position;
    struct Line {
        const char* label;
        const char* format;  // "%u", "0x%04x" or "%u (%s)"
        const CODE_NAME_ENTRY* names;
    };
    static constexpr Line kLines[] = {
        {"Source-Routing Ring Number:", "%u", nullptr},
        {"Source-Routing Bridge Number:", "%u", nullptr},
        {"Spanning-Tree Protocol Type:", nullptr, kSTPTypes},
        {"Parent VLAN:", "0x%04x", nullptr},
        {"Translationally Bridged VLANs:", "0x%04x", nullptr},
        {"Pruning:", nullptr, kPruning},
        {"Bridge Type:", nullptr, kBridgeTypes},
        {"Max ARE Hop Count:", "%u", nullptr},
        {"Max STE Hop Count:", "%u", nullptr},
        {"Backup CRF Mode:", nullptr, kBackupCRF},
    };
    const Line& line = kLines[type - 1];
    if (line.names != nullptr)
        AddFormattedField(*this, line.label, parent, 2, TRUE, "%u (%s)", value, GetCodeName(line.names, static_cast<int32_t>(value)));
    else if (line.format[0] == '0')
        AddFormattedField(*this, line.label, parent, 2, TRUE, "0x%04x", value);
    else
        AddFormattedField(*this, line.label, parent, 2, TRUE, "%u", value);
    return position + 2;
}

BOOL CVTPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kMinimumPayload)
        return FALSE;
    const UINT code = payload[1];
    std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "VTP %s (%u), VER: %u", MessageName(code), code, payload[0]);
    return TRUE;
}
