#include "AppStatusBar.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

// The stated widths of panes 1 to 3; pane 0 takes what is left.
constexpr std::array<int, STATUS_PANE_COUNT> kStatedWidths = {-1, 97, 128, 135};
constexpr int kIconGap = 4;
constexpr int kSizeGripWidth = 24;

}  // namespace

CAppStatusBar::CAppStatusBar(wxWindow* parent)
    : wxStatusBarGeneric(parent, wxID_ANY, wxSTB_DEFAULT_STYLE), m_Widths(kStatedWidths)
{
    SetFieldsCount(STATUS_PANE_COUNT);
    ApplyWidths();
}

void CAppStatusBar::SetPaneIcon(int pane, const wxBitmap& icon)
{
    m_Icons.at(pane) = icon;
    FitPaneToText(pane, GetStatusText(pane));
    Refresh();
}

void CAppStatusBar::FitPaneToText(int pane, const wxString& text)
{
    if (pane == STATUS_PANE_TEXT)
        return;
    const int icon = m_Icons[pane].IsOk() ? m_Icons[pane].GetWidth() + kIconGap : 0;
    // The last pane shares its width with the window's size grip.
    const int grip = pane == STATUS_PANE_COUNT - 1 ? FromDIP(kSizeGripWidth) : 0;
    const int needed = GetTextExtent(text).GetWidth() + icon + 4 * FromDIP(kIconGap) + grip;
    const int width = std::max({kStatedWidths[pane], m_Widths[pane], needed});
    if (width != m_Widths[pane]) {
        m_Widths[pane] = width;
        ApplyWidths();
    }
}

void CAppStatusBar::ApplyWidths()
{
    SetStatusWidths(STATUS_PANE_COUNT, m_Widths.data());
}

void CAppStatusBar::ShowProgress(int percent)
{
    m_Progress = percent;
    // A bar not laid out yet (a file loading as the program starts) has a pane of no width, or of a
    // negative one: nothing to redraw, and an area GTK would complain about.
    wxRect rect;
    if (GetFieldRect(STATUS_PANE_TEXT, rect) && rect.width > 0 && rect.height > 0)
        RefreshRect(rect);
    Update();
}

void CAppStatusBar::DrawFieldText(wxDC& dc, const wxRect& rect, int pane, int textHeight)
{
    if (pane == STATUS_PANE_TEXT && m_Progress >= 0) {
        DrawProgress(dc, rect);
        return;
    }
    wxRect textRect = rect;
    const wxBitmap& icon = m_Icons[pane];
    if (icon.IsOk()) {
        const int x = rect.x + GetBorderX();
        dc.DrawBitmap(icon, x, rect.y + (rect.height - icon.GetHeight()) / 2, true);
        const int shift = icon.GetWidth() + kIconGap;
        textRect.x += shift;
        textRect.width -= shift;
    }
    wxStatusBarGeneric::DrawFieldText(dc, textRect, pane, textHeight);
}

void CAppStatusBar::DrawProgress(wxDC& dc, const wxRect& rect)
{
    wxRect bar = rect.Deflate(GetBorderX(), 2);
    bar.width = std::min(bar.width, FromDIP(240));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(bar);
    wxRect done = bar.Deflate(1);
    done.width = done.width * std::clamp(m_Progress, 0, 100) / 100;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    dc.DrawRectangle(done);
    const wxString text = wxString::Format("%d%%", m_Progress);
    const wxSize extent = dc.GetTextExtent(text);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawText(text, bar.x + (bar.width - extent.x) / 2, bar.y + (bar.height - extent.y) / 2);
}
