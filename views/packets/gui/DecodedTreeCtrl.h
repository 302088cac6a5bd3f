#pragma once
// The tree list of a decoded pane: draws the shown rows of a decoded packet model in three columns
// (label with its expander, icon and font; offset; value), the protocol nodes bold, hex and text
// dumps in the fixed font, each label in its line's colour, and turns clicks and keys into the
// model's selection calls. Only the rows in view are drawn; the columns keep the widths the tree
// was made with and scroll sideways in a narrow pane, where the labels give way so that the values
// start inside it.
#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/scrolwin.h>

#include "OXTreeCtrl.h"
#include "ScrollRoom.h"
#include "WinTypes.h"

class CDecodedPacketModel;

class CDecodedTreeCtrl : public CScrollRoom<wxScrolledCanvas> {
public:
    CDecodedTreeCtrl(wxWindow* parent, wxWindowID id, CDecodedPacketModel& model);

    // The model's tree or its shown rows changed: sizes, the top line the model keeps, repaint.
    void ModelChanged();
    // Scrolls the least needed to show the caret line.
    void EnsureCaretVisible();
    // The shown row at the top of the window.
    int GetTopRow() const;
    int GetColumnWidth(int column) const { return m_ColumnWidths[column]; }
    // The font of a line's TreeFont value.
    const wxFont& FontOf(int font) const;
    // Where column 0's text of a line starts: after its indent, button and picture.
    int TextLeftOf(HTREEITEM item) const;
    int GetRowHeight() const { return m_RowHeight; }
    // Where a shown row lies in client coordinates (for tests and the context menu).
    wxRect GetRowRect(int row) const;
    // The shown row under a client point, -1 below the last.
    int HitRow(const wxPoint& point) const;

    // Called after the user changed the selection or the expansion (the view updates its commands).
    std::function<void()> OnSelectionChanged;
    // Called when the user clicks or types in the tree, before the tree acts.
    std::function<void()> OnUserInput;
    // Called on a right click at a client point.
    std::function<void(const wxPoint&)> OnContextMenu;

protected:
    // Every scroll, the program's own included, tells the model its new top line at once: the next
    // frame keeps it even when the tree has not been painted since (GTK paints on its next frame).
    void DoScroll(int x, int y) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void MakeImages();
    // The x where a row's expander starts.
    int IndentOf(HTREEITEM item) const;
    // Widens the columns, up to half again their stated width, so that the shown lines' texts fit.
    void FitColumnsToRows();
    // The widths shown in a pane of the current width: the fitted ones, the labels' column narrower
    // where the values would start too far right.
    void FitColumnsToPane();
    void UpdateVirtualSize();
    // A row chosen by the user: select per the modifier keys, show it, tell the view.
    void ChooseRow(int row, bool shift, bool control);
    void AfterUserChange();
    void RememberTopLine();

    CDecodedPacketModel& m_Model;
    wxFont m_NormalFont;
    wxFont m_BoldFont;
    wxFont m_FixedFont;
    std::vector<wxBitmap> m_Images;
    int m_RowHeight = 20;
    int m_Indent = 18;
    int m_FittedWidths[3] = {260, 50, 580};
    int m_ColumnWidths[3] = {260, 50, 580};
};
