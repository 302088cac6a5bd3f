#include "ViewToolBar.h"

#include <wx/toplevel.h>

#include "CommandIdMap.h"

namespace {

// The window system's own commands (close, minimise, restore ...) and the reserved numbers above
// them are never a view's to enable.
bool IsViewCommand(UINT command)
{
    constexpr UINT kSystemCommandsFirst = 0xF000;
    constexpr UINT kSystemCommandsLast = 0xF1EF;
    constexpr UINT kReservedCommandsFirst = 0xFF00;
    if (command == 0)
        return false;
    if (command >= kSystemCommandsFirst && command <= kSystemCommandsLast)
        return false;
    return command < kReservedCommandsFirst;
}

}  // namespace

CViewToolBar::CViewToolBar(wxWindow* parent, wxWindowID id, long style)
    : wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize, style)
{
}

wxEvtHandler* CViewToolBar::CommandReceiver(wxWindow* frame) const
{
    wxWindow* receiver = m_bRouteCommandsViaFrame ? frame : GetOwner();
    return receiver != nullptr ? receiver->GetEventHandler() : nullptr;
}

bool CViewToolBar::ProcessThroughReceiver(wxEvtHandler* receiver, wxEvent& event) const
{
    // Update and command events would climb from the owner to the frame, whose handlers answer for
    // its own toolbar; the view's buttons are the view's alone.
    if (!m_bRouteCommandsViaFrame)
        event.StopPropagation();
    return receiver->ProcessEvent(event);
}

void CViewToolBar::OnUpdateCmdUI(wxWindow* frame, bool disableIfNoHandler)
{
    wxEvtHandler* receiver = CommandReceiver(frame);
    if (receiver == nullptr)
        return;
    for (size_t position = 0; position < GetToolsCount(); ++position) {
        wxToolBarToolBase* tool = GetToolByPos(static_cast<int>(position));
        if (tool->IsSeparator() || !IsViewCommand(FromWxId(tool->GetId())))
            continue;
        const int id = tool->GetId();
        wxUpdateUIEvent event(id);
        event.SetEventObject(this);
        if (!tool->CanBeToggled())
            event.DisallowCheck();
        if (ProcessThroughReceiver(receiver, event)) {
            if (event.GetSetEnabled())
                EnableTool(id, event.GetEnabled());
            if (event.GetSetChecked() && tool->CanBeToggled())
                ToggleTool(id, event.GetChecked());
            continue;
        }
        const bool disable = tool->IsControl() ? disableIfNoHandler && m_bDisableControlsIfNoHandler
                                               : disableIfNoHandler;
        if (disable)
            EnableTool(id, false);
    }
}

void CViewToolBar::UpdateWindowUI(long flags)
{
    // The toolbar's own window, as wxWindow does it; the buttons below replace wxToolBar's own
    // update, which asks the parents up to the frame.
    wxWindowBase::UpdateWindowUI(flags);
    if (IsShown())
        OnUpdateCmdUI(wxGetTopLevelParent(this), true);
}

bool CViewToolBar::OnLeftClick(int toolId, bool toggleDown)
{
    wxEvtHandler* receiver = CommandReceiver(wxGetTopLevelParent(this));
    if (receiver == nullptr)
        return true;
    wxCommandEvent event(wxEVT_TOOL, toolId);
    event.SetEventObject(this);
    // IsChecked() of a check button's command reads the new state.
    event.SetInt(toggleDown);
    ProcessThroughReceiver(receiver, event);
    return true;
}
