#include "MarkupStatic.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "HelpPages.h"

namespace {

wxColour ToColour(COLORREF colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

COLORREF FromColour(const wxColour& colour)
{
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

wxFont MakeFont(const MARKUP_FONT& font)
{
    wxFontInfo info(static_cast<double>(font.PointSize));
    info.FaceName(wxString::FromUTF8(font.Face))
        .Bold(font.Bold == 1)
        .Italic(font.Italic == 1)
        .Underlined(font.Underline == 1)
        .Strikethrough(font.Strikeout == 1);
    return wxFont(info);
}

// Text measured in the window's fonts; pictures by the owner's table.
class CWindowMeasure : public IMarkupMeasure {
public:
    CWindowMeasure(wxWindow* window, const std::map<int, wxBitmap>& images) : m_Dc(window), m_Images(images) {}
    MARKUP_SIZE MeasureText(const std::string& text, const MARKUP_FONT& font) override
    {
        m_Dc.SetFont(MakeFont(font));
        wxCoord width = 0;
        wxCoord height = 0;
        m_Dc.GetTextExtent(wxString::FromUTF8(text), &width, &height);
        return {width, height};
    }
    MARKUP_SIZE ImageSize(int id) override
    {
        const auto found = m_Images.find(id);
        if (found == m_Images.end() || !found->second.IsOk())
            return {};
        return {found->second.GetWidth(), found->second.GetHeight()};
    }

private:
    wxClientDC m_Dc;
    const std::map<int, wxBitmap>& m_Images;
};

constexpr int kTimerId = 100;

}  // namespace

CMarkupStatic::CMarkupStatic(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxWindow(parent, id, position, size, style | wxFULL_REPAINT_ON_RESIZE),
      m_crBackground(FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))),
      m_Timer(this, kTimerId)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CMarkupStatic::OnPaint, this);
    Bind(wxEVT_TIMER, &CMarkupStatic::OnTimer, this, kTimerId);
    Bind(wxEVT_MOTION, &CMarkupStatic::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CMarkupStatic::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CMarkupStatic::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayOut();
    });
    m_Timer.StartOnce(10 * m_nScrollPeriod);
}

CMarkupStatic::~CMarkupStatic()
{
    m_Timer.Stop();
    if (HasCapture())
        ReleaseMouse();
}

std::string CMarkupStatic::SetContent(const std::string& text)
{
    std::string previous = std::move(m_strContent);
    m_strContent = text;
    LayOut();
    return previous;
}

void CMarkupStatic::SetBackgroundColor(COLORREF colour)
{
    m_crBackground = colour;
    Refresh();
}

void CMarkupStatic::LayOut()
{
    CWindowMeasure measure(this, m_Images);
    m_Layout = LayOutMarkup(m_strContent, GetClientSize().GetWidth(),
                            FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)), measure);
    m_HotLink = -1;
    if (m_nOffset > m_Layout.ContentHeight)
        m_nOffset = 0;
    Refresh();
}

void CMarkupStatic::DrawItems(wxDC& dc, int top, bool hover)
{
    const int height = GetClientSize().GetHeight();
    for (size_t index = 0; index < m_Layout.Items.size(); ++index) {
        const MARKUP_ITEM& item = m_Layout.Items[index];
        const wxRect rect(item.Rect.left, item.Rect.top + top, item.Rect.right - item.Rect.left,
                          item.Rect.bottom - item.Rect.top);
        if (rect.GetBottom() < 0 || rect.GetTop() > height)
            continue;
        const bool hot = hover && m_HotLink >= 0 && !item.Link.empty() &&
                         m_Layout.LinkRects[static_cast<size_t>(m_HotLink)].left == item.Rect.left &&
                         m_Layout.LinkRects[static_cast<size_t>(m_HotLink)].top == item.Rect.top;
        switch (item.Type) {
        case MARKUP_ITEM::Kind::Text: {
            const MARKUP_FONT& font = hot ? item.HoverFont : item.Font;
            if (font.Background != MARKUP_NO_COLOUR && font.Background != MARKUP_KEY_COLOUR) {
                dc.SetBrush(wxBrush(ToColour(font.Background)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(rect);
            }
            dc.SetFont(MakeFont(font));
            dc.SetTextForeground(font.Text == MARKUP_KEY_COLOUR ? ToColour(m_crBackground) : ToColour(font.Text));
            dc.DrawText(wxString::FromUTF8(item.Text), rect.GetPosition());
            break;
        }
        case MARKUP_ITEM::Kind::Image: {
            const COLORREF frame = hot ? item.HoverColour : item.Colour;
            if (frame != MARKUP_KEY_COLOUR && item.Border > 0) {
                dc.SetBrush(wxBrush(ToColour(frame)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(rect);
            }
            const auto found = m_Images.find(item.Image);
            if (found != m_Images.end() && found->second.IsOk())
                dc.DrawBitmap(found->second, rect.x + item.Border, rect.y + item.Border, true);
            break;
        }
        case MARKUP_ITEM::Kind::Rule:
            if (item.Colour != MARKUP_KEY_COLOUR) {
                dc.SetBrush(wxBrush(ToColour(item.Colour)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(rect);
            }
            break;
        }
    }
}

void CMarkupStatic::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ToColour(m_crBackground)));
    dc.Clear();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int height = GetClientSize().GetHeight();
    const int content = m_Layout.ContentHeight;
    if (content > height) {
        // The content from the offset, and its start again after its end.
        DrawItems(dc, -m_nOffset, true);
        if (content - m_nOffset < height)
            DrawItems(dc, content - m_nOffset, true);
    } else {
        DrawItems(dc, 0, true);
    }
}

void CMarkupStatic::ScrollStep()
{
    m_nOffset = NextMarkupOffset(m_nOffset, m_Layout.ContentHeight);
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    if (GetClientRect().Contains(pointer) && wxFindWindowAtPoint(wxGetMousePosition()) == this) {
        m_HotLink = LinkAt(pointer);
        SetCursor(m_HotLink >= 0 ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    }
    Refresh();
}

void CMarkupStatic::OnTimer(wxTimerEvent&)
{
    if (IsShownOnScreen() && !m_bDragging)
        ScrollStep();
    if (!m_bDragging)
        m_Timer.StartOnce(m_nScrollPeriod);
}

int CMarkupStatic::LinkAt(const wxPoint& point) const
{
    const int row = MarkupContentRow(point.y, m_nOffset, m_Layout.ContentHeight, GetClientSize().GetHeight());
    return FindMarkupLink(m_Layout, point.x, row);
}

void CMarkupStatic::OnMouseMove(wxMouseEvent& event)
{
    if (m_bDragging) {
        m_nOffset = DraggedMarkupOffset(m_nDragAnchor, event.GetY(), m_Layout.ContentHeight);
        Refresh();
        return;
    }
    m_HotLink = LinkAt(event.GetPosition());
    SetCursor(m_HotLink >= 0 ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void CMarkupStatic::ClickAt(const wxPoint& point)
{
    const int link = LinkAt(point);
    if (link >= 0) {
        m_HotLink = -1;
        const std::string& target = m_Layout.LinkTargets[static_cast<size_t>(link)];
        int number = 0;
        std::string argument;
        if (!target.empty() && target[0] == '#') {
            if (ParseMarkupCallback(target, &number, &argument) && m_Callback)
                m_Callback(number, argument);
        } else {
            OpenUrl(target);
        }
        return;
    }
    if (!m_bAllowDrag || m_Layout.ContentHeight <= GetClientSize().GetHeight())
        return;
    m_Timer.Stop();
    m_bDragging = true;
    m_nDragAnchor = point.y + m_nOffset;
    Refresh();
    if (!HasCapture())
        CaptureMouse();
}

void CMarkupStatic::OnLeftDown(wxMouseEvent& event)
{
    ClickAt(event.GetPosition());
}

void CMarkupStatic::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    // Scrolling goes on from where the drag left the text.
    ScrollStep();
    m_Timer.StartOnce(m_nScrollPeriod);
}

void CMarkupStatic::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    EndDrag();
}
