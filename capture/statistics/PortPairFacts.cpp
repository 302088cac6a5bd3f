#include "PortPairFacts.h"

#include "PortDefinitions.h"
#include "PortService.h"

CPortPairFacts::CPortPairFacts() : m_Sets(std::make_unique<Set[]>(kSets)) {}

void CPortPairFacts::Follow(const CPortDefinitions* ports, const IPacketServices* services)
{
    const uint64_t generation = ports != nullptr ? ports->GetGeneration() : 0;
    if (ports == m_Ports && services == m_Services && generation == m_Generation)
        return;
    m_Ports = ports;
    m_Services = services;
    m_Generation = generation;
    // Entries of an older epoch are dead; only when the epoch runs out are they cleared for real.
    if (++m_Epoch == kEpochLimit) {
        for (uint32_t i = 0; i < kSets; ++i)
            m_Sets[i] = Set{};
        m_Epoch = 1;
    }
}

void CPortPairFacts::Remember(const Probe& probe, const FRAME_FACTS& facts)
{
    const uint64_t key = probe.Key;
    // A UDP BOOTP frame is placed by the DHCP cookie in its payload.
    if (key == 0 || facts.Service == PORT_SERVICE_BOOTPS || facts.Service == PORT_SERVICE_BOOTPC)
        return;
    // The newest answer takes the first way; the one it displaces is kept in the second.
    Set& set = m_Sets[probe.SetIndex];
    set.Ways[1] = set.Ways[0];
    Entry& entry = set.Ways[0];
    entry.Tag = TagOf(key);
    entry.Derived = facts;
}
