// When the menus' and toolbars' command states are asked again: on the idle pass after an event that
// can change an answer, otherwise once an interval.
#include <gtest/gtest.h>
#include <wx/event.h>

#include "CommandStateThrottle.h"
#include "CoreMessageTarget.h"
#include "WindowMessages.h"

namespace {

using Clock = CCommandStateThrottle::Clock;

struct EventCase {
    const char* Name;
    wxEventType Type;
    UINT CoreMessage;
    bool ChangesState;
};

class CommandStateEvents : public testing::TestWithParam<EventCase> {};

TEST_P(CommandStateEvents, ChangeStateOrNot)
{
    const EventCase& c = GetParam();
    EXPECT_EQ(CCommandStateThrottle::ChangesState(c.Type, c.CoreMessage), c.ChangesState);
}

INSTANTIATE_TEST_SUITE_P(
    Events, CommandStateEvents,
    testing::Values(EventCase{"Click", wxEVT_LEFT_UP, 0, true}, EventCase{"Key", wxEVT_KEY_DOWN, 0, true},
                    EventCase{"Focus", wxEVT_SET_FOCUS, 0, true}, EventCase{"Menu", wxEVT_MENU, 0, true},
                    EventCase{"QueuedCall", wxEVT_ASYNC_METHOD_CALL, 0, true},
                    EventCase{"CaptureStateMessage", EVT_CORE_MESSAGE, QRX_WM_CAPTURE_STATE_CHANGED, true},
                    EventCase{"ClockMessage", EVT_CORE_MESSAGE, QRX_WM_REFRESH, false},
                    EventCase{"Timer", wxEVT_TIMER, 0, false}, EventCase{"Paint", wxEVT_PAINT, 0, false},
                    EventCase{"MouseMove", wxEVT_MOTION, 0, false}, EventCase{"Idle", wxEVT_IDLE, 0, false},
                    EventCase{"UpdateUI", wxEVT_UPDATE_UI, 0, false}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.Name); });

TEST(CommandStateThrottle, AsksAfterAChangeAndOtherwiseOnceAnInterval)
{
    CCommandStateThrottle throttle;
    const Clock::time_point start = Clock::now();
    // The first pass asks.
    EXPECT_TRUE(throttle.TakeDue(start));
    // Mouse moves and idle passes alone wait for the interval.
    throttle.Note(wxMouseEvent(wxEVT_MOTION));
    throttle.Note(wxIdleEvent());
    EXPECT_FALSE(throttle.TakeDue(start + std::chrono::milliseconds(10)));
    EXPECT_FALSE(throttle.TakeDue(start + CCommandStateThrottle::kInterval - std::chrono::milliseconds(1)));
    EXPECT_TRUE(throttle.TakeDue(start + CCommandStateThrottle::kInterval));
    // A click is answered on the next pass, once.
    const Clock::time_point later = start + CCommandStateThrottle::kInterval + std::chrono::milliseconds(5);
    throttle.Note(wxMouseEvent(wxEVT_LEFT_UP));
    EXPECT_TRUE(throttle.TakeDue(later));
    EXPECT_FALSE(throttle.TakeDue(later + std::chrono::milliseconds(1)));
}

}  // namespace
