#include "PopupText.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

CPopupText::CPopupText(wxWindow* parent, const wxPoint& at, long style)
    : wxPopupWindow(parent, wxBORDER_SIMPLE),
      m_Font(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)),
      m_Style(style)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetPosition(at);
    SetSize(0, 0);
    Bind(wxEVT_PAINT, &CPopupText::OnPaint, this);
    m_ShowTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowNow(); });
    m_PollTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnPoll(); });
    const auto hide = [this](wxMouseEvent&) { HideTip(); };
    Bind(wxEVT_LEFT_DOWN, hide);
    Bind(wxEVT_RIGHT_DOWN, hide);
    Bind(wxEVT_MIDDLE_DOWN, hide);
}

void CPopupText::SetTipText(const wxString& text)
{
    m_Text = text;
    wxClientDC dc(this);
    dc.SetFont(m_Font);
    const wxSize extent = dc.GetTextExtent(text.empty() ? wxString(" ") : text);
    const wxSize size(extent.x + 2 * m_Margins.x, extent.y + 2 * m_Margins.y);
    const wxRect old = GetRect();
    const int left = (m_Style & RIGHT_ALIGNED) != 0 ? old.GetRight() + 1 - size.x : old.x;
    SetSize(left, old.y, size.x, size.y);
    Refresh();
}

void CPopupText::ShowDelayed(int milliseconds)
{
    m_PollTimer.Stop();
    m_PollTimer.Start(200);
    m_bHiddenByPoll = false;
    if (milliseconds > 0)
        m_ShowTimer.StartOnce(milliseconds);
    else
        ShowNow();
}

void CPopupText::ShowNow()
{
    m_ShowTimer.Stop();
    Show();
    Refresh();
    Update();
}

void CPopupText::HideTip()
{
    m_ShowTimer.Stop();
    m_PollTimer.Stop();
    Hide();
}

void CPopupText::OnPoll()
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition());
    if (under != nullptr && under != this && under != parent) {
        m_bHiddenByPoll = true;
        HideTip();
    }
}

void CPopupText::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
    dc.Clear();
    dc.SetFont(m_Font);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    dc.DrawLabel(m_Text, GetClientRect(), wxALIGN_CENTER);
}
