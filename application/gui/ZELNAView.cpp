#include "ZELNAView.h"

#include "GlobalSummaryFrame.h"
#include "MainFrame.h"
#include "ZelnaApp.h"

wxIMPLEMENT_DYNAMIC_CLASS(CZELNAView, wxView);

wxFrame* CZELNAView::CreateFrame(wxDocument* document)
{
    return new CGlobalSummaryFrame(document, this, theApp().MainFrame(), GLOBAL_SUMMARY_TITLE);
}
