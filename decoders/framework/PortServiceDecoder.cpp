#include "PortServiceDecoder.h"

#include <cstdio>
#include <cstring>

#include "AppPortDefinitions.h"
#include "DecoderLines.h"
#include "ProtocolDecoder.h"
#include "Packet.h"

APPLICATION_PAYLOAD GetApplicationPayload(const CProtocolDecoder& decoder)
{
    APPLICATION_PAYLOAD result;
    CPacket* packet = decoder.GetPacket();
    if (packet == nullptr)
        return result;
    UINT length = 0;
    const BYTE* payload = packet->GetPayload(&length);
    result.Present = payload != nullptr;
    result.FrameOffset = FrameOffsetOf(decoder, payload);
    if (result.FrameOffset < 0)
        return result;
    // The model's length already stops at the captured bytes; the frame the decoder is attached to
    // bounds it once more, so that no read can pass what the decoder itself was given.
    const UINT inFrame = static_cast<UINT>(decoder.GetLength() - result.FrameOffset);
    result.Bytes = CBoundedReader(payload, length < inFrame ? length : inFrame);
    return result;
}

BOOL IsServicePacket(CPacket* packet, const CPortDefinitions* ports, int service)
{
    if (packet == nullptr || !IsIPEtherType(packet->GetEtherType()) || !IsTcpOrUdpProtocol(packet->GetIPProtocol()))
        return FALSE;
    const int source = packet->GetSourcePort();
    const int destination = packet->GetDestinationPort();
    if (source < 0 || destination < 0)
        return FALSE;
    if (ports == nullptr)
        ports = GetAppPortDefinitions();
    return ports != nullptr &&
                   ports->MatchService(static_cast<UINT>(source), static_cast<UINT>(destination), packet->GetIPProtocol(), service)
               ? TRUE
               : FALSE;
}

