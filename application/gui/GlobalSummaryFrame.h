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

private:
    void OnClose(wxCloseEvent& event);
};
