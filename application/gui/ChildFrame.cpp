#include "ChildFrame.h"

#include "ZelnaApp.h"

CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title)
{
    // Created here rather than by the base's constructor: the tab is realised as soon as it joins a
    // visible main window, and only then does the realising reach this class's handling.
    Create(document, view, parent, wxID_ANY, title);
    // The tab was selected as it joined the main window, before the frame listened for its
    // activation: its view becomes the document manager's current one here, so that the document
    // commands (Save As, Save as ZIP) reach the new window's document.
    if (view != nullptr)
        view->Activate(true);
    // A capture file dropped on a capture window opens in a window of its own, as File Open opens it.
    DragAcceptFiles(true);
    Bind(wxEVT_DROP_FILES, &CZELNAApp::OnDropFiles, &theApp());
}
