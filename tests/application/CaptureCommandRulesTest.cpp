#include <gtest/gtest.h>

#include "CaptureCommandRules.h"
#include "CaptureState.h"
#include "CommandIds.h"

namespace {

struct RuleCase {
    const char* name;
    UINT command;
    int state;
    BOOL loopback;
    bool enabled;
    bool checked;
};

class CaptureCommandRulesTest : public testing::TestWithParam<RuleCase> {};

TEST_P(CaptureCommandRulesTest, FollowTheEngineState)
{
    const RuleCase& c = GetParam();
    const COMMAND_STATE state = GetCaptureCommandState(c.command, c.state, c.loopback);
    EXPECT_TRUE(state.Known);
    EXPECT_EQ(state.Enabled, c.enabled);
    EXPECT_EQ(state.Checked, c.checked);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CaptureCommandRulesTest,
    testing::Values(RuleCase{"StartWhenIdle", ID_CAPTURE_START, CAPTURE_STATE_IDLE, 0, true, false},
                    RuleCase{"StartWhileCapturing", ID_CAPTURE_START, CAPTURE_STATE_CAPTURING, 0, false, false},
                    RuleCase{"NewCaptureWhileWaiting", ID_CAPTURE_NEW, CAPTURE_STATE_WAITING_FOR_TRIGGER, 0, false, false},
                    RuleCase{"StopWhenIdle", ID_CAPTURE_STOP, CAPTURE_STATE_IDLE, 0, false, false},
                    RuleCase{"StopWhileWaiting", ID_CAPTURE_STOP, CAPTURE_STATE_WAITING_FOR_TRIGGER, 0, true, false},
                    RuleCase{"PauseWhileCapturing", ID_CAPTURE_PAUSE, CAPTURE_STATE_CAPTURING, 0, true, false},
                    RuleCase{"PauseCheckedWhilePaused", ID_CAPTURE_PAUSE, CAPTURE_STATE_PAUSED, 0, true, true},
                    RuleCase{"SettingsWhilePaused", ID_CAPTURE_SETTINGS, CAPTURE_STATE_PAUSED, 0, true, false},
                    RuleCase{"DiagnosisTabWhenIdle", ID_SETTINGS_DIAGNOSIS_TAB, CAPTURE_STATE_IDLE, 0, false, false},
                    RuleCase{"LoopbackCheckedWhenSet", ID_DISABLE_LOOPBACK, CAPTURE_STATE_IDLE, 1, true, true},
                    RuleCase{"LoopbackWhileCapturing", ID_DISABLE_LOOPBACK, CAPTURE_STATE_CAPTURING, 1, false, true},
                    RuleCase{"OpenWhileCapturing", ID_FILE_OPEN, CAPTURE_STATE_CAPTURING, 0, false, false},
                    RuleCase{"AdapterWhenIdle", ID_SELECT_ADAPTER, CAPTURE_STATE_IDLE, 0, true, false},
                    RuleCase{"SaveAsAlways", ID_FILE_SAVE_AS, CAPTURE_STATE_CAPTURING, 0, true, false}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(CaptureCommandRules, OtherCommandsHaveNoRuleHere)
{
    EXPECT_FALSE(GetCaptureCommandState(ID_APP_EXIT, CAPTURE_STATE_IDLE, 0).Known);
}

}  // namespace
