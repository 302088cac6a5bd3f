#pragma once
// A child window that draws the small markup of MarkupLayout.h and scrolls it upwards in an
// endless loop when it is taller than the window. The user can drag the text; links light up
// under the pointer, and a click runs the owner's callback ("#N", "#argument#N") or opens an https
// page in the browser.
#include <functional>
#include <map>
#include <string>

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "MarkupLayout.h"

class CMarkupStatic : public wxWindow {
public:
    using CALLBACK_FUNCTION = std::function<void(int number, const std::string& argument)>;

    CMarkupStatic(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);
    ~CMarkupStatic() override;

    // The markup; laid out again at once. Answers the previous text.
    std::string SetContent(const std::string& text);
    const std::string& GetContent() const { return m_strContent; }
    void SetBackgroundColor(COLORREF colour);
    // The pictures of "img src='#N'".
    void SetImage(int number, const wxBitmap& bitmap) { m_Images[number] = bitmap; }
    void SetCallback(CALLBACK_FUNCTION callback) { m_Callback = std::move(callback); }
    void SetAllowDrag(bool allow) { m_bAllowDrag = allow; }

    const MARKUP_LAYOUT& Layout() const { return m_Layout; }
    int Offset() const { return m_nOffset; }
    int HotLink() const { return m_HotLink; }
    // One scroll step (what the timer does).
    void ScrollStep();
    // A left click at a client point: a link's action, else the start of a drag.
    void ClickAt(const wxPoint& point);

private:
    void LayOut();
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void EndDrag();
    int LinkAt(const wxPoint& point) const;
    void DrawItems(wxDC& dc, int top, bool hover);

    bool m_bAllowDrag = true;
    int m_nOffset = 0;
    int m_nScrollPeriod = 40;
    std::string m_strContent;
    COLORREF m_crBackground;
    MARKUP_LAYOUT m_Layout;
    int m_HotLink = -1;
    bool m_bDragging = false;
    int m_nDragAnchor = 0;
    wxTimer m_Timer;
    std::map<int, wxBitmap> m_Images;
    CALLBACK_FUNCTION m_Callback;
};
