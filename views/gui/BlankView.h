#pragma once
// An empty pane: what the packet window's splitter shows until a real view takes the pane's place.
// It is a plain window rather than a wxView: the packet window's document has one view, the window
// that holds the splitter, and a pane that registered as a view of its own would take part in the
// document's closing (its last view closing the document) when it is only a placeholder.
#include "ViewEx.h"

class CBlankView : public CViewEx {
public:
    explicit CBlankView(wxWindow* parent, wxWindowID id = wxID_ANY, const wxSize& size = wxSize(100, 100));
};
