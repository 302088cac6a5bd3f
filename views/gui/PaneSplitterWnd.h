#pragma once
// The packet window's two-pane splitter. It starts stacked (two rows, one column) with a blank view
// in each pane, can turn its second pane to the right of the first (one row, two columns) and back,
// and can replace the view of one pane while the other stays. The panes cannot be closed: a view
// always fills each of them.
#include <functional>

#include <wx/splitter.h>

class CPaneSplitterWnd : public wxSplitterWindow {
public:
    using ViewFactory = std::function<wxWindow*(wxWindow* parent)>;

    explicit CPaneSplitterWnd(wxWindow* parent, bool sideBySide = false, wxWindowID id = wxID_ANY,
                              const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Side by side puts the second pane right of the first, stacked puts it below; the panes keep
    // their views and share the new shape as SplitPaneSizes says. A splitter that already has the
    // shape keeps its sizes.
    void SetOrientation(bool sideBySide);
    bool IsSideBySide() const { return GetSplitMode() == wxSPLIT_VERTICAL; }

    int GetRowCount() const { return IsSideBySide() ? 1 : 2; }
    int GetColumnCount() const { return IsSideBySide() ? 2 : 1; }
    // The view in a pane, null for a pane that the current shape does not have.
    wxWindow* GetPane(int row, int col) const;

    // Destroys the pane's view and puts the new one, a child of this splitter, in its place; the
    // other pane and the sizes stay. False, with nothing changed, for a pane that the current shape
    // does not have or without a view.
    bool ReplaceView(int row, int col, wxWindow* view, bool redraw = true);
    // The same with the new view made by the factory, which is given this splitter as the parent.
    // The new view, null when nothing was replaced.
    wxWindow* ReplaceView(int row, int col, const ViewFactory& create, bool redraw = true);

private:
    void ApplyPaneSizes();
    void OnSize(wxSizeEvent& event);

    // The sizes of a shape wait for the first client area that has some.
    bool m_bSizesPending = false;
};
