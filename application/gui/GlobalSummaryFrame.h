#pragma once
// The frame of the global summary window ("Network Statistics"). It lives as long as the main
// window: the user cannot close it, and it goes only when the main window closes.
#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

using CGlobalSummaryFrameBase = wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame>;

class CGlobalSummaryFrame : public CGlobalSummaryFrameBase {
public:
    CGlobalSummaryFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title);

#ifdef __WXGTK__
    // The frame is a tab inside the main window, not a window of the desktop: when it is realised it
    // takes the handling of a plain window, not the top-level window's, which would treat its
    // widget as a GtkWindow.
    void GTKHandleRealized() override { wxWindowGTK::GTKHandleRealized(); }
#endif

private:
    void OnClose(wxCloseEvent& event);
};
