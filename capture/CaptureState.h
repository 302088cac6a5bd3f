#pragma once
// The states of a capture, as the engine, the processing thread and the TCP analysis read them.
enum CaptureState : int {
    CAPTURE_STATE_CAPTURING = 0,
    CAPTURE_STATE_IDLE = 1,
    CAPTURE_STATE_WAITING_FOR_TRIGGER = 2,
    CAPTURE_STATE_PAUSED = 3,
};
