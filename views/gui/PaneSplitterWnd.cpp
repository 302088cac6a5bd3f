#include "PaneSplitterWnd.h"

#include "BlankView.h"
#include "PaneSplit.h"

namespace {

// A pane never shrinks below this, so that dragging the sash to an edge moves it no further
// instead of closing the pane.
constexpr int kMinimumPaneSize = 100;

}  // namespace

CPaneSplitterWnd::CPaneSplitterWnd(wxWindow* parent, bool sideBySide, wxWindowID id, const wxPoint& position,
                                   const wxSize& size)
    : wxSplitterWindow(parent, id, position, size, wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NOBORDER)
{
    SetMinimumPaneSize(kMinimumPaneSize);
    auto* first = new CBlankView(this);
    auto* second = new CBlankView(this);
    if (sideBySide)
        SplitVertically(first, second);
    else
        SplitHorizontally(first, second);
    Bind(wxEVT_SIZE, &CPaneSplitterWnd::OnSize, this);
    ApplyPaneSizes();
}

void CPaneSplitterWnd::SetOrientation(bool sideBySide)
{
    if (sideBySide == IsSideBySide())
        return;
    // The windows stay what they are, first and second: the view that was below is now on the right.
    SetSplitMode(sideBySide ? wxSPLIT_VERTICAL : wxSPLIT_HORIZONTAL);
    ApplyPaneSizes();
    Refresh();
}

wxWindow* CPaneSplitterWnd::GetPane(int row, int col) const
{
    if (row == 0 && col == 0)
        return GetWindow1();
    if (row == GetRowCount() - 1 && col == GetColumnCount() - 1)
        return GetWindow2();
    return nullptr;
}

bool CPaneSplitterWnd::ReplaceView(int row, int col, wxWindow* view, bool redraw)
{
    wxWindow* old = GetPane(row, col);
    if (old == nullptr || view == nullptr || view == old)
        return false;
    if (view->GetParent() != this)
        view->Reparent(this);
    ReplaceWindow(old, view);
    old->Destroy();
    view->Show();
    if (redraw) {
        SizeWindows();
        view->Refresh();
        view->Update();
    }
    return true;
}

wxWindow* CPaneSplitterWnd::ReplaceView(int row, int col, const ViewFactory& create, bool redraw)
{
    if (GetPane(row, col) == nullptr || !create)
        return nullptr;
    wxWindow* view = create(this);
    if (!ReplaceView(row, col, view, redraw)) {
        if (view != nullptr)
            view->Destroy();
        return nullptr;
    }
    return view;
}

void CPaneSplitterWnd::ApplyPaneSizes()
{
    // A window that is not laid out yet is too small for two panes; its sizes would be clamped to
    // the minimum and then kept.
    const wxSize client = GetClientSize();
    const int length = IsSideBySide() ? client.x : client.y;
    m_bSizesPending = length < 2 * kMinimumPaneSize + GetSashSize();
    if (m_bSizesPending)
        return;
    SetSashPosition(SplitPaneSizes(IsSideBySide(), client.x, client.y).First);
}

void CPaneSplitterWnd::OnSize(wxSizeEvent& event)
{
    if (m_bSizesPending)
        ApplyPaneSizes();
    event.Skip();
}
