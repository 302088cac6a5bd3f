#include "DockPaintFilter.h"

#include <wx/dcclient.h>
#include <wx/region.h>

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

bool CDockPaintFilter::CoveredByPanes(wxAuiManager& manager, const wxRegion& painted)
{
    if (painted.IsEmpty())
        return false;
    for (wxRegionIterator rect(painted); rect; ++rect)
        if (!InsideOnePane(manager, rect.GetRect()))
            return false;
    return true;
}

bool CDockPaintFilter::InsideOnePane(wxAuiManager& manager, const wxRect& painted)
{
    wxWindow* frame = manager.GetManagedWindow();
    const wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = panes.Item(i);
        if (pane.IsShown() && !pane.IsFloating() && pane.window != nullptr && pane.window->IsShown() &&
            pane.window->GetParent() == frame && pane.window->GetRect().Contains(painted))
            return true;
    }
    return false;
}

void CDockPaintFilter::OnPaint(wxPaintEvent& event)
{
    wxWindow* frame = m_Manager.GetManagedWindow();
    if (frame == nullptr || !CoveredByPanes(m_Manager, frame->GetUpdateRegion())) {
        event.Skip();
        return;
    }
    wxPaintDC taken(frame);
}
