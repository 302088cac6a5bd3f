#include "GlobalSummaryFrame.h"

#include "ZelnaApp.h"

CGlobalSummaryFrame::CGlobalSummaryFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent,
                                         const wxString& title)
{
    // Created here, as the capture windows' frames are (see CChildFrame).
    Create(document, view, parent, wxID_ANY, title);
    // Bound after the base class's own handler, so this one runs first.
    Bind(wxEVT_CLOSE_WINDOW, &CGlobalSummaryFrame::OnClose, this);
}

// The tab's close button and Window > Close ask to close; only the main window's end may.
void CGlobalSummaryFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !theApp().m_bMainFrameClosing) {
        event.Veto();
        return;
    }
    event.Skip();
}
