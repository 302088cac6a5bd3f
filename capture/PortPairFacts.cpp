#include "PortPairFacts.h"

#include "PortDefinitions.h"
#include "PortService.h"

CPortPairFacts::CPortPairFacts() : m_Entries(std::make_unique<Entry[]>(kSlots)) {}

void CPortPairFacts::Follow(const CPortDefinitions* ports, const IPacketServices* services)
{
    const uint64_t generation = ports != nullptr ? ports->GetGeneration() : 0;
    if (ports == m_Ports && services == m_Services && generation == m_Generation)
        return;
    m_Ports = ports;
    m_Services = services;
    m_Generation = generation;
    // Entries of an older epoch are dead; only when the epoch wraps are they cleared for real.
    if (++m_Epoch == 0) {
        for (uint32_t i = 0; i < kSlots; ++i)
            m_Entries[i] = Entry{};
        m_Epoch = 1;
    }
}

void CPortPairFacts::Remember(const FRAME_FACTS& facts)
{
    const uint64_t key = KeyOf(facts);
    // A UDP BOOTP frame is placed by the DHCP cookie in its payload.
    if (key == 0 || facts.Service == PORT_SERVICE_BOOTPS || facts.Service == PORT_SERVICE_BOOTPC)
        return;
    Entry& entry = m_Entries[SlotOf(key)];
    entry.Key = key;
    entry.Epoch = m_Epoch;
    entry.Derived = facts;
}
