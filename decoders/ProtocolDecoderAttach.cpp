// Attaching to a parsed packet. Kept apart so that the decoding framework builds and is tested with
// frames alone; the packet parser supplies the frame pointer and its captured length.
#if __has_include("Packet.h")
#include "Packet.h"
#include "ProtocolDecoder.h"

void CProtocolDecoder::Attach(CPacket* packet, int offset)
{
    UINT length = 0;
    const BYTE* data = packet != nullptr ? packet->GetFrame(&length) : nullptr;
    AttachFrame(packet, data, static_cast<int>(length), offset);
}
#endif
