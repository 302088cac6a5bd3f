#pragma once
// The frame of a capture window: one tab of the main window's document area, holding the capture
// view of a live capture or of a loaded file.
#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

using CChildFrameBase = wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame>;

class CChildFrame : public CChildFrameBase {
public:
    CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title);

#ifdef __WXGTK__
    // The frame is a tab inside the main window, not a window of the desktop: when it is realised it
    // takes the handling of a plain window, not the top-level window's, which would treat its
    // widget as a GtkWindow.
    void GTKHandleRealized() override { wxWindowGTK::GTKHandleRealized(); }
#endif
};
