#pragma once
// The tabbed view of a statistics window: one tab per row of the window's tab table, every tab's
// view sharing the window's document. The view makes its own frame when the document template
// creates it, as views of the document/view framework do.
#include <span>

#include <wx/docview.h>
#include <wx/notebook.h>

#include "WindowTabs.h"

class CViewEx;
class CZELNADoc;

class CStatisticsTabView : public wxView {
public:
    ~CStatisticsTabView() override;

    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}
    // The printout of the list on the current tab; null when the tab has nothing to print.
    wxPrintout* OnCreatePrintout() override;
    // A capture that starts again in the same window: every tab shows the emptied document.
    void ResetView();

    wxNotebook* Notebook() const { return m_Notebook; }
    CZELNADoc* Document() const;

protected:
    virtual std::span<const WINDOW_TAB> Tabs() const = 0;
    virtual wxFrame* CreateFrame(wxDocument* document) = 0;

private:
    wxWindow* CreateTabView(const WINDOW_TAB& tab);
    // The view of the current tab, null before the first tab.
    CViewEx* CurrentView() const;

    wxNotebook* m_Notebook = nullptr;
};
