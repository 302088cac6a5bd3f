#pragma once
// What the NetBIOS decoders and the SMB decoder share: appending to the packet list's summary text,
// the service test of the NetBIOS transport decoders, and the line of a half-ASCII encoded name.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "AppPortDefinitions.h"
#include "CodeNames.h"
#include "ProtocolDecoder.h"
#include "Packet.h"
#include "SummaryText.h"

// TRUE for a TCP or UDP frame over IP whose ports belong to the service (ports null: the
// application's definitions).
inline BOOL IsNetBIOSServiceFrame(CPacket* packet, const CPortDefinitions* ports, int service)
{
    if (packet == nullptr || !IsIPEtherType(packet->GetEtherType()))
        return FALSE;
    const int protocol = packet->GetIPProtocol();
    if (!IsTcpOrUdpProtocol(protocol))
        return FALSE;
    const CPortDefinitions* store = ports != nullptr ? ports : GetAppPortDefinitions();
    const int source = packet->GetSourcePort();
    const int destination = packet->GetDestinationPort();
    if (store == nullptr || source < 0 || destination < 0)
        return FALSE;
    return store->MatchService(static_cast<UINT>(source), static_cast<UINT>(destination), protocol, service);
}

// A captured payload and the bytes of it that the frame holds: the packet's payload length comes
// from the IP lengths, and a frame cut short holds fewer.
struct NETBIOS_PAYLOAD {
    const BYTE* Data = nullptr;
    UINT Length = 0;   // as the headers give it
    int Offset = -1;   // frame offset of Data; -1: not in the attached frame
    CBoundedReader Bytes;  // the captured part
};

inline NETBIOS_PAYLOAD GetNetBIOSPayload(CPacket* packet, const BYTE* frame, int frameLength)
{
    NETBIOS_PAYLOAD payload;
    if (packet == nullptr)
        return payload;
    payload.Data = packet->GetPayload(&payload.Length);
    if (payload.Data == nullptr || frame == nullptr)
        return payload;
    const auto begin = reinterpret_cast<uintptr_t>(frame);
    const auto at = reinterpret_cast<uintptr_t>(payload.Data);
    if (at < begin || at - begin > static_cast<uintptr_t>(frameLength))
        return payload;
    payload.Offset = static_cast<int>(at - begin);
    const UINT captured = static_cast<UINT>(frameLength - payload.Offset);
    payload.Bytes = CBoundedReader(payload.Data, payload.Length < captured ? payload.Length : captured);
    return payload;
}

// A reader over the part of length bytes at data that the attached frame holds (all of them when
// data does not lie in the frame: the caller's buffer then bounds itself).
inline CBoundedReader CapturedPart(const BYTE* data, UINT length, const BYTE* frame, int frameLength)
{
    const auto begin = reinterpret_cast<uintptr_t>(frame);
    const auto at = reinterpret_cast<uintptr_t>(data);
    if (frame != nullptr && at >= begin && at - begin <= static_cast<uintptr_t>(frameLength)) {
        const UINT captured = static_cast<UINT>(frameLength - static_cast<int>(at - begin));
        return CBoundedReader(data, length < captured ? length : captured);
    }
    return CBoundedReader(data, length);
}

// The decoded form of a length-prefixed half-ASCII name whose length byte is at offset at of
// bytes: the 15 characters, the suffix and its service name (fewer when the name is shorter).
// text holds NETBIOS_NAME_TEXT_SIZE characters.
inline char* DecodeLengthPrefixedName(const CBoundedReader& bytes, size_t at, char* text)
{
    const size_t length = bytes.U8(at);
    return DecodeNetBIOSName(bytes.Tail(at + 1, length < 32 ? length : 32), text);
}
