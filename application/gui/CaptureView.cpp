#include "CaptureView.h"

#include "ChildFrame.h"
#include "MainFrame.h"
#include "ZelnaApp.h"

wxIMPLEMENT_DYNAMIC_CLASS(CCaptureView, wxView);

wxFrame* CCaptureView::CreateFrame(wxDocument* document)
{
    return new CChildFrame(document, this, theApp().MainFrame(), CAPTURE_STOPPED_TITLE);
}
