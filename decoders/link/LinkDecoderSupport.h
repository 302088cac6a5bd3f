#pragma once
// What the decoders of the layers beside IP (ARP, AppleTalk, IPX, the LLC and SNAP protocols,
// loopback, GRE) share: the first lines of their node and the address texts they show.
#include "DecoderLines.h"
#include "ProtocolDecoder.h"

class CPacket;

// "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X" of 6 bytes; out holds MAC_TEXT_SIZE characters.
constexpr int MAC_TEXT_SIZE = 18;
char* FormatMacText(const BYTE* mac, char* out);
// "%u.%u.%u.%u" of 4 bytes; out holds IPV4_TEXT_SIZE characters.
constexpr int IPV4_TEXT_SIZE = 16;
char* FormatIPv4Text(const BYTE* address, char* out);

// Adds the decoder's protocol node under the root and places the decoder's offset on the payload.
// Without payload the node gets "(headers only)"; with fewer than minimum payload bytes the rest of
// the frame is dumped under it. Returns the payload's frame offset when its fields are to be
// decoded, else -1.
int BeginDecoderNode(CProtocolDecoder& decoder, const char* title, const BYTE* payload, UINT length, UINT minimum,
                     HTREEITEM* node);

// An 802.2 frame with the SNAP header (LLC AA AA, control 3, either low bit of the SAPs set or not)
// whose protocol ID is protocolId.
bool IsSnapProtocol(CPacket* packet, UINT protocolId);
