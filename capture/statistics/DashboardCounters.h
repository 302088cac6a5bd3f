#pragma once
// The dashboard's block of the running second: every frame that reaches the intake's counting adds
// to it, and the one-second timer closes it with the second's link utilisation.
#include <cstddef>
#include <cstdint>

#include "FrameFacts.h"
#include "Packet.h"
#include "StatisticsRecords.h"

class CDashboardCounters {
public:
    // The protocol tree rows of the five custom gauges (the dashboard settings' GaugeProtocol).
    void SetGaugeRows(const DWORD rows[DASHBOARD_GAUGES]);
    // Counts one frame; FALSE when its rows could not be placed (no gauge then counts it).
    BOOL Update(CPacket& packet, int service);
    // The same from the facts the intake gathered once for all its counting.
    BOOL Update(const FRAME_FACTS& facts);
    // Ends the second: fills its Utilisation (Bytes x 8 / link speed x 100, at most 100; with an
    // unknown speed 100 for any traffic and 0 for none), copies it to `closed` and zeroes the block.
    void CloseSecond(UINT linkSpeed, DASHBOARD_STATISTICS* closed);
    void Reset();

    const DASHBOARD_STATISTICS& Current() const { return m_Current; }

private:
    // Rows beyond the protocol tree's never reach a gauge.
    static constexpr int kGaugeRowSpan = 256;
    unsigned GaugesOf(int row) const { return row >= 0 && row < kGaugeRowSpan ? m_RowGauges[row] : 0u; }

    // The DWORD counter `offset` bytes into the block.
    DWORD& CounterAt(size_t offset) { return *reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(&m_Current) + offset); }

    DASHBOARD_STATISTICS m_Current{};
    DWORD m_GaugeRows[DASHBOARD_GAUGES] = {};
    // Bit g: gauge g counts the row. Every gauge starts on row 0, as m_GaugeRows does.
    uint8_t m_RowGauges[kGaugeRowSpan] = {(1u << DASHBOARD_GAUGES) - 1};
};
