#pragma once
// The "Capture" tab of the "Properties" pane without its window: one capture's header and counters
// as a fixed tree of 68 rows (the capture summary with its times, counts and buffer, packet types and
// sizes, the diagnosis events by layer and by severity, and the frame classes of the protocol
// families), and where the tab takes them from: the document's own header and block for a loaded
// file or a capture that is no longer the engine's, the engine's while the document's capture is the
// engine's current one.
#include "CaptureHeader.h"
#include "CounterSummaryRows.h"
#include "NetworkStatisticsRows.h"

enum CaptureTextRow : int {
    CAPTURE_TEXT_TIME_STARTED = 0,
    CAPTURE_TEXT_ELAPSED = 1,
    CAPTURE_TEXT_TIME_FINISHED = 2,
    CAPTURE_TEXT_PACKETS_CAPTURED = 3,
    CAPTURE_TEXT_BYTES_CAPTURED = 4,
    CAPTURE_TEXT_PACKETS_SEEN = 5,
    CAPTURE_TEXT_BYTES_SEEN = 6,
    CAPTURE_TEXT_BUFFER_SIZE = 7,
};
// Event-count rows: the layers 0 to 2, the severities from CAPTURE_COUNT_FIRST_SEVERITY.
constexpr int CAPTURE_COUNT_FIRST_SEVERITY = 10;

// The capture state that "Time Finished" follows: the engine's while the shown capture is the
// engine's current one, else none (the stop time is shown).
constexpr int CAPTURE_STATE_NOT_FOLLOWED = -1;

class CCaptureStatisticsRows : public CCounterSummaryRows {
public:
    CCaptureStatisticsRows();

    // Shows copies of a capture's header and block. captureState: 0 capturing, 1 idle, 2 waiting for
    // the trigger, 3 paused, or CAPTURE_STATE_NOT_FOLLOWED. The time rows always, every other row when
    // force is set or the rhythm says so (then true).
    bool ShowStatistics(const CAPTURE_HEADER& header, const NETWORK_STATISTICS& statistics, int captureState,
                        const COUNTER_SHOW_CONTEXT& context, bool force);
    const CAPTURE_HEADER& Header() const { return m_Header; }
    const NETWORK_STATISTICS& Statistics() const { return m_Statistics; }

private:
    CAPTURE_HEADER m_Header{};
    NETWORK_STATISTICS m_Statistics{};
};

// A running capture is measured up to now: the header's duration becomes now - start while the state
// is 0 (capturing) and the capture has started.
void MeasureRunningCapture(CAPTURE_HEADER* header, int captureState, ULONGLONG now);
