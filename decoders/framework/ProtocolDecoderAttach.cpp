// Attaching to a parsed packet: the packet parser supplies the frame pointer and its readable length.
#include "Packet.h"
#include "ProtocolDecoder.h"

void CProtocolDecoder::Attach(CPacket* packet, int offset)
{
    UINT length = 0;
    const BYTE* data = packet != nullptr ? packet->GetFrame(&length) : nullptr;
    AttachFrame(packet, data, static_cast<int>(length), offset);
}
