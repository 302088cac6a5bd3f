#pragma once
// A view's commands as one table: each row names a command and the rules, over the view's small
// plain state, that say whether the command may run now and whether its menu item shows a check
// mark. The view gathers its state once, finds the command's row, and greys it or runs it; the
// main frame's menus, the toolbars and the view's context menu ask the same rows.
#include <span>

#include "CaptureCommandRules.h"
#include "WinTypes.h"

template <class State>
struct COMMAND_RULE {
    UINT Command;
    bool (*Enabled)(const State&);
    // Null for a command without a check mark.
    bool (*Checked)(const State&) = nullptr;
};

// The row of command, or null when the table does not hold it.
template <class State>
const COMMAND_RULE<State>* FindCommandRule(std::span<const COMMAND_RULE<State>> rules, UINT command)
{
    for (const COMMAND_RULE<State>& rule : rules)
        if (rule.Command == command)
            return &rule;
    return nullptr;
}

// What the table says about command in state; Known is false when the table does not hold it.
template <class State>
COMMAND_STATE EvaluateCommand(std::span<const COMMAND_RULE<State>> rules, const State& state, UINT command)
{
    COMMAND_STATE answer;
    const COMMAND_RULE<State>* rule = FindCommandRule(rules, command);
    if (rule == nullptr)
        return answer;
    answer.Known = true;
    answer.Enabled = rule->Enabled == nullptr || rule->Enabled(state);
    answer.Checked = rule->Checked != nullptr && rule->Checked(state);
    return answer;
}

// Rules every table uses.
template <class State>
constexpr bool Always(const State&)
{
    return true;
}
