#include "DockPaintFilter.h"

#include <wx/dcclient.h>

CDockPaintFilter::CDockPaintFilter(wxAuiManager& manager) : m_Manager(manager)
{
    Bind(wxEVT_PAINT, &CDockPaintFilter::OnPaint, this);
}

void CDockPaintFilter::Install(wxAuiManager& manager)
{
    if (wxWindow* window = manager.GetManagedWindow())
        window->PushEventHandler(new CDockPaintFilter(manager));
}

void CDockPaintFilter::Remove(wxWindow* window)
{
    for (wxEvtHandler* handler = window->GetEventHandler(); handler != nullptr && handler != window;
         handler = handler->GetNextHandler())
        if (auto* filter = dynamic_cast<CDockPaintFilter*>(handler)) {
            window->RemoveEventHandler(filter);
            delete filter;
            return;
        }
}

void CDockPaintFilter::OnPaint(wxPaintEvent& event)
{
    wxWindow* frame = m_Manager.GetManagedWindow();
    if (frame != nullptr) {
        const wxRect painted = frame->GetUpdateRegion().GetBox();
        wxAuiPaneInfoArray& panes = m_Manager.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            const wxAuiPaneInfo& pane = panes.Item(i);
            if (pane.IsShown() && !pane.IsFloating() && pane.window != nullptr && pane.window->IsShown() &&
                pane.window->GetParent() == frame && !painted.IsEmpty() && pane.window->GetRect().Contains(painted)) {
                wxPaintDC taken(frame);
                return;
            }
        }
    }
    event.Skip();
}
