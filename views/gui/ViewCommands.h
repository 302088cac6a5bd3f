#pragma once
// A view's command table in its window: the headless rules (CommandTable.h) say whether a command
// may run and whether it is checked; each row here names the view's member that runs it. The view
// gathers its state once, and GetCommandState / RunCommand go through Answer and Run.
#include <span>

#include <wx/debug.h>

#include "CommandTable.h"

template <class View>
struct VIEW_ACTION {
    UINT Command;
    void (View::*Run)(UINT command);
};

template <class View, class State>
class CViewCommandTable {
public:
    // Every action needs a rule; a rule without an action is a command the view greys or passes on
    // (print and preview run in the document manager).
    CViewCommandTable(std::span<const COMMAND_RULE<State>> rules, std::span<const VIEW_ACTION<View>> actions)
        : m_Rules(rules), m_Actions(actions)
    {
        for (const VIEW_ACTION<View>& action : m_Actions)
            wxASSERT_MSG(FindCommandRule(m_Rules, action.Command) != nullptr, "a view command without a rule");
    }

    // false when the table does not hold command.
    bool Answer(const State& state, UINT command, bool* enabled, bool* checked) const
    {
        const COMMAND_STATE answer = EvaluateCommand(m_Rules, state, command);
        *enabled = answer.Enabled;
        *checked = answer.Checked;
        return answer.Known;
    }

    // Runs command when its rule allows it. True when the view took it, greyed ones included; false
    // for a command the table does not hold or an enabled one that has no action here.
    bool Run(View& view, const State& state, UINT command) const
    {
        const COMMAND_STATE answer = EvaluateCommand(m_Rules, state, command);
        if (!answer.Known)
            return false;
        if (!answer.Enabled)
            return true;
        const VIEW_ACTION<View>* action = FindAction(command);
        if (action == nullptr)
            return false;
        (view.*(action->Run))(command);
        return true;
    }

    bool Holds(UINT command) const { return FindCommandRule(m_Rules, command) != nullptr; }

private:
    const VIEW_ACTION<View>* FindAction(UINT command) const
    {
        for (const VIEW_ACTION<View>& action : m_Actions)
            if (action.Command == command)
                return &action;
        return nullptr;
    }

    std::span<const COMMAND_RULE<State>> m_Rules;
    std::span<const VIEW_ACTION<View>> m_Actions;
};
