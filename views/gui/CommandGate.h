#pragma once
// How a view's commands begin. Every view answers GetCommandState(command, &enabled, &checked):
// true for a command it handles. Its RunCommand takes a command it handles but greys without running
// it, so that no other window runs it instead; its context menu greys what the view greys.
#include "WinTypes.h"

enum class CommandGate {
    NotHandled,  // the view does not know the command
    Greyed,      // the view knows it, and it may not run now
    Run,
};

template <class View>
CommandGate GateCommand(View& view, UINT command)
{
    bool enabled = false;
    bool checked = false;
    if (!view.GetCommandState(command, &enabled, &checked))
        return CommandGate::NotHandled;
    return enabled ? CommandGate::Run : CommandGate::Greyed;
}

template <class View>
bool IsCommandEnabled(View& view, UINT command)
{
    return GateCommand(view, command) == CommandGate::Run;
}
