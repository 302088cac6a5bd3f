#pragma once
// The program's private window messages, all in one place so that no two windows read one number two
// ways. They are posted through IWindowHandle; the GUI carries message, wParam and lParam unchanged.
#include "WinTypes.h"

// A command posted to a window as a menu choice would send it: wParam the command number, lParam 0.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_USER = 0x0400;

constexpr UINT QRX_WM_FIND_NEXT = WM_USER + 100;              // 0x464
constexpr UINT QRX_WM_REFRESH = WM_USER + 101;                // 0x465
constexpr UINT QRX_WM_FILTER_SAVE_AS = WM_USER + 102;         // 0x466
constexpr UINT QRX_WM_FILTER_RELOAD = WM_USER + 103;          // 0x467
constexpr UINT QRX_WM_PACKET_SELECTED = WM_USER + 104;        // 0x468
constexpr UINT QRX_WM_DECODE_SELECT = WM_USER + 105;          // 0x469
constexpr UINT QRX_WM_DECODE_FIELD = WM_USER + 108;           // 0x46C
constexpr UINT QRX_WM_DECODE_RESET = WM_USER + 109;           // 0x46D
constexpr UINT QRX_WM_SELECT_DECODE_ITEM = WM_USER + 110;     // 0x46E
constexpr UINT QRX_WM_CAPTURE_STATE_CHANGED = WM_USER + 114;  // 0x472
constexpr UINT QRX_WM_FILTER_CHECK_MODIFIED = WM_USER + 117;  // 0x475
constexpr UINT QRX_WM_OLD_FILTERS_WARNING = WM_USER + 118;    // 0x476
constexpr UINT QRX_WM_SHOW_ITEM = WM_USER + 119;              // 0x477
constexpr UINT QRX_WM_WORKER_UPDATE = WM_USER + 120;          // 0x478
constexpr UINT QRX_WM_PROGRESS_BEGIN = WM_USER + 122;         // 0x47A
constexpr UINT QRX_WM_PROGRESS_SET = WM_USER + 123;           // 0x47B
constexpr UINT QRX_WM_PROGRESS_STEP = WM_USER + 124;          // 0x47C
constexpr UINT QRX_WM_PROGRESS_END = WM_USER + 125;           // 0x47D
// Shares its number with QRX_WM_PROGRESS_END; it only ever goes to the packet splitter view, which
// never receives progress messages, so the two cannot be confused by their receivers.
constexpr UINT QRX_WM_SET_LAYOUT = WM_USER + 125;             // 0x47D
constexpr UINT QRX_WM_START_WORKER = WM_USER + 126;           // 0x47E

// The hex pane scrolls itself with a message outside the shared range.
constexpr UINT QRX_WM_HEX_UPDATE_SCROLLBARS = 0x5400;

static_assert(QRX_WM_DECODE_FIELD == 0x46C && QRX_WM_DECODE_RESET == 0x46D && QRX_WM_DECODE_SELECT == 0x469);
static_assert(QRX_WM_CAPTURE_STATE_CHANGED == 0x472 && QRX_WM_PROGRESS_BEGIN == 0x47A);
