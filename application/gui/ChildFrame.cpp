#include "ChildFrame.h"

CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title)
    : CChildFrameBase(document, view, parent, wxID_ANY, title)
{
}
