#include "LinkDecoderSupport.h"

#include "EtherTypes.h"
#include "Packet.h"
#include "TransportFields.h"

char* FormatMacText(const BYTE* m, char* out)
{
    FormatFieldText(out, MAC_TEXT_SIZE, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return out;
}

char* FormatIPv4Text(const BYTE* a, char* out)
{
    FormatFieldText(out, IPV4_TEXT_SIZE, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    return out;
}

int BeginDecoderNode(CProtocolDecoder& decoder, const char* title, const BYTE* payload, UINT length, UINT minimum,
                     HTREEITEM* node)
{
    *node = decoder.AddProtocolNode(title);
    const int at = FrameOffsetOf(decoder.GetData(), decoder.GetLength(), payload);
    if (payload == nullptr || at < 0) {
        decoder.AddField("(headers only)", *node, 0);
        return -1;
    }
    // Forward only: what the dissector already showed is not shown again.
    if (at >= decoder.GetOffset())
        decoder.SetOffset(at);
    if (length < minimum) {
        decoder.DumpRemaining(*node);
        return -1;
    }
    return at;
}

bool IsSnapProtocol(CPacket* packet, UINT protocolId)
{
    if (packet == nullptr || packet->GetEtherType() != ETHERTYPE_OTHER_LLC)
        return false;
    const CBoundedReader llc = packet->GetLLCReader();
    const CBoundedReader snap = packet->GetSNAPReader();
    if (!llc.Has(0, 3) || !snap.Has(0, 5))
        return false;
    return (llc.U8(0) & 0xFE) == 0xAA && (llc.U8(1) & 0xFE) == 0xAA && llc.U8(2) == 3 && snap.BE16(3) == protocolId;
}
