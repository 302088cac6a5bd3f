#pragma once
// The chart control: draws a CChartData with wxGraphicsContext (antialiased, in the desktop theme's
// colours): the legend, the value axis with its title, grid lines and optional interlaced bands, a
// second value axis where the chart has one, the series as bars, lines or horizontal bars, the
// category labels and title, and the data grid under the chart. Only the points that fit are
// drawn; Home, End, Page Up, Page Down, the arrows and the mouse wheel scroll through the rest.
// The same drawing serves the window, a bitmap (image file, clipboard) and printing.
#include <functional>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "ChartData.h"

class wxGraphicsContext;

class CChartCtrl : public wxWindow {
public:
    CChartCtrl(wxWindow* parent, wxWindowID id, const CChartData& data);

    // The data changed (or may have): repaint when its revision moved on.
    void DataChanged();

    void ScrollToStart();
    void ScrollToEnd();
    void PageBack();
    void PageForward();
    int GetFirstVisiblePoint() const { return m_First; }
    // How many points the plot area has room for at the window's present size.
    int GetVisiblePointCount() const;

    // The right button or the menu key asked for a menu at a point of this window.
    void SetContextMenuHandler(std::function<void(const wxPoint&)> handler) { m_ContextMenu = std::move(handler); }

    // Draws the chart into gc over size, the points from `first` on.
    static void Render(wxGraphicsContext& gc, const CChartData& data, const wxSize& size, int first);
    // The chart as the window shows it (all points that fit from the first shown one), in a bitmap.
    wxBitmap RenderBitmap(const wxSize& size) const;
    // PNG, or BMP for a path ending in ".bmp"; false when the file could not be written.
    bool SaveImage(const wxString& path) const;
    bool CopyToClipboard() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void ScrollTo(int first);
    int LastFirst() const;

    const CChartData& m_Data;
    int m_First = 0;
    // The chart follows its newest points (put at its end by the program or the user): a new size
    // or a change that takes room from the plot keeps them in sight. A chart never scrolled shows
    // its first points (the ranked addresses from the top).
    bool m_bAtEnd = false;
    uint64_t m_Revision = ~0ULL;
    std::function<void(const wxPoint&)> m_ContextMenu;
};
