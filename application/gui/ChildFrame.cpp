#include "ChildFrame.h"

CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title)
{
    // Created here rather than by the base's constructor: the tab is realised as soon as it joins a
    // visible main window, and only then does the realising reach this class's handling.
    Create(document, view, parent, wxID_ANY, title);
}
