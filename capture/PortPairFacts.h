#pragma once
// What an IPv4 or IPv6 TCP or UDP frame's derived facts come to for its port pair. The service, the
// service port, the protocol tree rows and the statistics filter's protocol flag of such a frame
// depend on its IP version, transport and two ports alone (and on the port definitions), yet working
// them out costs more than counting the frame. A busy link repeats the same port pairs, so the intake
// remembers the answers per pair in a small direct-mapped table.
//
// The table never changes an answer: it holds only what CompleteFrameFacts worked out, it forgets
// everything when the port definitions or the parser's port services change, and pairs whose rows
// depend on the payload (the BOOTP services, placed by the DHCP cookie) are never remembered.
//
// Not thread-safe: the receive thread alone uses the intake's table.
#include <cstdint>
#include <memory>

#include "FrameFacts.h"

class CPortDefinitions;
class IPacketServices;

class CPortPairFacts {
public:
    CPortPairFacts();

    // Puts the table in front of `ports` and `services` as they are now; forgets all when either is
    // another object or the definitions changed since the last call.
    void Follow(const CPortDefinitions* ports, const IPacketServices* services);

    // Fills the derived facts of `facts` (header facts gathered) from the table when it holds its
    // pair; false when it does not, or the frame is not an IP TCP or UDP frame with both ports.
    bool Complete(FRAME_FACTS* facts) const
    {
        const uint64_t key = KeyOf(*facts);
        if (key == 0)
            return false;
        const Entry& entry = m_Entries[SlotOf(key)];
        if (entry.Key != key || entry.Epoch != m_Epoch)
            return false;
        static_cast<FRAME_DERIVED_FACTS&>(*facts) = entry.Derived;
        return true;
    }

    // Remembers the derived facts CompleteFrameFacts worked out for `facts`' pair, where they depend
    // on the pair alone.
    void Remember(const FRAME_FACTS& facts);

    // The table's key of an IP TCP or UDP frame with both ports, else 0.
    static uint64_t KeyOf(const FRAME_FACTS& facts)
    {
        if (facts.SourcePort < 0 || facts.DestinationPort < 0)
            return 0;
        uint64_t kind = 0;
        if (facts.EtherType == 0x0800)
            kind = 1;
        else if (facts.EtherType == 0x86DD)
            kind = 2;
        if (kind == 0 || (facts.IPProtocol != 6 && facts.IPProtocol != 17))
            return 0;
        kind = kind * 2 + (facts.IPProtocol == 17 ? 1 : 0);
        return (kind << 32) | (static_cast<uint64_t>(facts.SourcePort & 0xFFFF) << 16) |
               static_cast<uint64_t>(facts.DestinationPort & 0xFFFF);
    }

private:
    static constexpr uint32_t kSlots = 4096;

    struct Entry {
        uint64_t Key = 0;
        uint32_t Epoch = 0;
        FRAME_DERIVED_FACTS Derived;
    };
    static_assert(sizeof(Entry) == 32, "two entries a cache line");

    static uint32_t SlotOf(uint64_t key)
    {
        return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 52) & (kSlots - 1);
    }

    std::unique_ptr<Entry[]> m_Entries;
    uint32_t m_Epoch = 1;
    const CPortDefinitions* m_Ports = nullptr;
    const IPacketServices* m_Services = nullptr;
    uint64_t m_Generation = 0;
};
