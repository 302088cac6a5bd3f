#pragma once
// What the processing of a frame still to come will look up, read from its bytes alone before its
// turn: the port pair of an (untagged or tagged) Ethernet II IPv4 TCP or UDP frame, its addresses and
// its VLAN. The processing asks the memory system for the cache sets, records and connection entries
// these lead to a few frames ahead, so that the lookups of a group of frames wait for memory together
// instead of one after the other.
//
// Only a hint: what a frame is counted under always comes from its gathered facts. A frame read
// wrongly here (an unusual encapsulation, a damaged header) only makes a prefetch miss.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "WinTypes.h"

struct FRAME_LOOKAHEAD {
    bool Valid = false;
    bool Tcp = false;
    uint32_t Source = 0;       // the IPv4 addresses as they lie in the header
    uint32_t Destination = 0;
    int SourcePort = 0;
    int DestinationPort = 0;
    int VlanId = -1;
    UINT Length = 0;           // the captured length, which picks the size class counted
    uint64_t PortKey = 0;      // the frame's key in the port pair facts (CPortPairFacts::KeyOf)
    int ServicePort = -1;      // guessed (CPortPairFacts::GuessServicePort) until the port pair facts answer
    bool ServiceCorrected = false;  // the port pair facts answered another service port than the guess
    // The TCP connection's record as the processing statistics' cache named it a stage before.
    static constexpr DWORD kNoRecord = 0xFFFFFFFF;
    DWORD TcpRecord = kNoRecord;
    // The short keys of the frame's connection and pair in the processing statistics' caches and the
    // sets they lie in, worked out by the first stage for the later ones (the pair's again when the
    // service port is corrected).
    DWORD TcpSet = 0;
    DWORD PairSet = 0;
    uint64_t TcpKey[3] = {};
    uint64_t PairKey[3] = {};
};

// Reads an IPv4 TCP or UDP frame's lookahead; leaves `out` not Valid for every other frame.
inline void ReadFrameLookahead(const BYTE* frame, size_t length, UINT capturedLength, FRAME_LOOKAHEAD* out)
{
    out->Length = capturedLength;
    out->Valid = false;
    out->ServiceCorrected = false;
    size_t ip = 14;
    if (length < 18)
        return;
    unsigned type = static_cast<unsigned>(frame[12] << 8 | frame[13]);
    int vlan = -1;
    if (type == 0x8100) {
        vlan = (frame[14] << 8 | frame[15]) & 0x0FFF;
        type = static_cast<unsigned>(frame[16] << 8 | frame[17]);
        ip = 18;
    }
    if (type != 0x0800 || length < ip + 24 || (frame[ip] >> 4) != 4)
        return;
    const BYTE protocol = frame[ip + 9];
    const size_t transport = ip + static_cast<size_t>(frame[ip] & 0x0F) * 4;
    if ((protocol != 6 && protocol != 17) || length < transport + 4)
        return;
    out->Tcp = protocol == 6;
    std::memcpy(&out->Source, frame + ip + 12, 4);
    std::memcpy(&out->Destination, frame + ip + 16, 4);
    out->SourcePort = frame[transport] << 8 | frame[transport + 1];
    out->DestinationPort = frame[transport + 2] << 8 | frame[transport + 3];
    out->VlanId = vlan;
    const uint64_t kind = 1 + (out->Tcp ? 0 : 1);
    out->PortKey = (kind << 32) | (static_cast<uint64_t>(out->SourcePort) << 16) |
                   static_cast<uint64_t>(out->DestinationPort);
    out->Valid = true;
}

// Asks for the cache lines of [from, to) bytes of a record, to be written.
inline void PrefetchBytes(const void* base, size_t from, size_t to)
{
    const auto first = reinterpret_cast<uintptr_t>(base) + from;
    const auto last = reinterpret_cast<uintptr_t>(base) + to - 1;
    for (uintptr_t line = first & ~uintptr_t{63}; line <= last; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1, 3);
}
