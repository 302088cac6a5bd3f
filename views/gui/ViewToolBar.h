#pragma once
// The toolbar that a list, chart or packet view places inside itself. Its buttons belong to the
// view: once the view switches routing through the frame off and makes itself the owner, the
// buttons' update and click events go to the view alone. A button that the view has no update
// handler for is then disabled, even when the frame would enable it for its own toolbar.
#include <wx/toolbar.h>

class CViewToolBar : public wxToolBar {
public:
    explicit CViewToolBar(wxWindow* parent, wxWindowID id = wxID_ANY, long style = wxTB_HORIZONTAL | wxTB_FLAT);

    // The window whose handlers enable, check and run the buttons when routing through the frame is
    // off; the parent when none is set. The owner must outlive the toolbar (a view owns it).
    void SetOwner(wxWindow* owner) { m_pOwner = owner; }
    wxWindow* GetOwner() const { return m_pOwner != nullptr ? m_pOwner : GetParent(); }

    void SetRouteCommandsViaFrame(bool viaFrame) { m_bRouteCommandsViaFrame = viaFrame; }
    bool GetRouteCommandsViaFrame() const { return m_bRouteCommandsViaFrame; }

    // Whether an embedded control without an update handler is disabled too; buttons follow the
    // argument of OnUpdateCmdUI alone.
    void SetDisableControlsIfNoHandler(bool disable) { m_bDisableControlsIfNoHandler = disable; }

    // Updates every button (not separators, not system commands) through the frame when routing
    // through it, else through the owner. Without a handler a button is disabled when
    // disableIfNoHandler asks for it.
    void OnUpdateCmdUI(wxWindow* frame, bool disableIfNoHandler);

    // The idle-time update: OnUpdateCmdUI with the top-level window, disabling without handler.
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
    // A click goes to the same window that updates the button.
    bool OnLeftClick(int toolId, bool toggleDown) override;

private:
    // Where the update and command events go, and whether they may climb further from there.
    wxEvtHandler* CommandReceiver(wxWindow* frame) const;
    bool ProcessThroughReceiver(wxEvtHandler* receiver, wxEvent& event) const;

    wxWindow* m_pOwner = nullptr;
    bool m_bRouteCommandsViaFrame = true;
    bool m_bDisableControlsIfNoHandler = false;
};
