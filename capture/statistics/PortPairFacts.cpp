#include "PortPairFacts.h"

#include <cstring>

#include "PortDefinitions.h"
#include "PortService.h"

CPortPairFacts::CPortPairFacts()
    : m_Sets(kSets),
      m_Blocks(std::make_unique<FRAME_DERIVED_FACTS[]>(kMaxBlocks)),
      m_BlockSlots(std::make_unique<uint16_t[]>(kBlockSlots))
{
}

void CPortPairFacts::Follow(const CPortDefinitions* ports, const IPacketServices* services)
{
    const uint64_t generation = ports != nullptr ? ports->GetGeneration() : 0;
    if (ports == m_Ports && services == m_Services && generation == m_Generation)
        return;
    m_Ports = ports;
    m_Services = services;
    m_Generation = generation;
    NewEpoch();
}

void CPortPairFacts::NewEpoch()
{
    // Entries of an older epoch are dead; only when the epoch runs out are they cleared for real.
    if (++m_Epoch == kEpochLimit) {
        for (uint32_t i = 0; i < kSets; ++i)
            m_Sets[i] = Set{};
        m_Epoch = 1;
    }
    m_BlockCount = 0;
    std::memset(m_BlockSlots.get(), 0, kBlockSlots * sizeof(m_BlockSlots[0]));
}

uint32_t CPortPairFacts::BlockOf(const FRAME_DERIVED_FACTS& derived)
{
    static_assert(kMaxBlocks < 0xFFFF && (kBlockSlots & (kBlockSlots - 1)) == 0);
    uint64_t words[3];
    static_assert(sizeof(words) == sizeof(FRAME_DERIVED_FACTS));
    std::memcpy(words, &derived, sizeof(words));
    const uint64_t hash = (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full) ^
                          (words[2] * 0xFF51AFD7ED558CCDull);
    for (uint32_t slot = static_cast<uint32_t>(hash >> 40);; ++slot) {
        uint16_t& held = m_BlockSlots[slot & (kBlockSlots - 1)];
        if (held == 0)
            break;
        if (std::memcmp(&m_Blocks[held - 1u], &derived, sizeof(derived)) == 0)
            return held - 1u;
    }
    if (m_BlockCount == kMaxBlocks)
        return kMaxBlocks;
    for (uint32_t slot = static_cast<uint32_t>(hash >> 40);; ++slot) {
        uint16_t& held = m_BlockSlots[slot & (kBlockSlots - 1)];
        if (held == 0) {
            m_Blocks[m_BlockCount] = derived;
            held = static_cast<uint16_t>(++m_BlockCount);
            return m_BlockCount - 1;
        }
    }
}

void CPortPairFacts::Remember(const Probe& probe, const FRAME_FACTS& facts)
{
    const uint64_t key = probe.Key;
    // A UDP BOOTP frame is placed by the DHCP cookie in its payload.
    if (key == 0 || facts.Service == PORT_SERVICE_BOOTPS || facts.Service == PORT_SERVICE_BOOTPC)
        return;
    // Where the service port lies in the key; a pair whose service port were neither of its ports is
    // not remembered (the parser never answers so).
    uint64_t side = NO_SERVICE_PORT;
    if (facts.ServicePort >= 0) {
        if (!IsPortKey(key))
            return;
        if (facts.ServicePort == SourcePortOf(key))
            side = SOURCE_IS_SERVICE;
        else if (facts.ServicePort == DestinationPortOf(key))
            side = DESTINATION_IS_SERVICE;
        else
            return;
    }
    FRAME_DERIVED_FACTS derived = facts;
    derived.ServicePort = -1;
    uint32_t block = BlockOf(derived);
    if (block == kMaxBlocks) {
        // The epoch holds as many distinct answers as it can: it starts again with this one.
        NewEpoch();
        block = BlockOf(derived);
    }
    // The newest answer takes the first way; the ones it displaces move a way on, the oldest goes.
    Set& set = m_Sets[probe.SetIndex];
    for (int way = kWays - 1; way > 0; --way)
        set.Ways[way] = set.Ways[way - 1];
    set.Ways[0] = TagOf(key) | (side << kServiceShift) | (uint64_t{block} << kBlockShift);
}
