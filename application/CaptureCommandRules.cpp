#include "CaptureCommandRules.h"

#include "CaptureState.h"
#include "CommandIds.h"

COMMAND_STATE GetCaptureCommandState(UINT command, int captureState, BOOL disableLoopback)
{
    const bool idle = captureState == CAPTURE_STATE_IDLE;
    switch (command) {
    case ID_CAPTURE_NEW:
    case ID_CAPTURE_START:
    case ID_SELECT_ADAPTER:
    case ID_FILE_OPEN:
    case ID_CAPTURE_WIZARD:
        return {true, idle, false};
    case ID_DISABLE_LOOPBACK:
        return {true, idle, disableLoopback == 1};
    case ID_CAPTURE_STOP:
    case ID_CAPTURE_SETTINGS:
    case ID_SETTINGS_ADDRESSES_TAB:
    case ID_SETTINGS_PROTOCOL_TAB:
    case ID_SETTINGS_PACKETS_TAB:
    case ID_SETTINGS_PATTERNS_TAB:
    case ID_SETTINGS_DIAGNOSIS_TAB:
        return {true, !idle, false};
    case ID_CAPTURE_PAUSE:
        return {true, !idle, captureState == CAPTURE_STATE_PAUSED};
    case ID_FILE_SAVE_AS:
        return {true, true, false};
    default:
        return {};
    }
}
