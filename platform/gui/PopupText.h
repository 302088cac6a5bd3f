#pragma once
// A small tip window that shows one line of text at a point, sized to the text, shown after a
// delay and hidden as soon as the pointer leaves its owner or a button is pressed on it. The title
// tips of truncated items use one shared instance.
#include <wx/popupwin.h>
#include <wx/timer.h>

class CPopupText : public wxPopupWindow {
public:
    // Style bit: the right edge stays at the given x and the text grows to the left.
    static constexpr long RIGHT_ALIGNED = 1;

    CPopupText(wxWindow* parent, const wxPoint& at, long style = 0);

    // The text; the window takes its size (the text and 4 pixels on each side).
    void SetTipText(const wxString& text);
    const wxString& GetTipText() const { return m_Text; }
    // Shows after the delay (at once for 0); from then on the pointer is watched every 200 ms.
    void ShowDelayed(int milliseconds);
    void ShowNow();
    void HideTip();

private:
    void OnPaint(wxPaintEvent& event);
    void OnPoll();

    wxSize m_Margins{4, 4};
    wxFont m_Font;
    long m_Style;
    wxString m_Text;
    wxTimer m_ShowTimer;
    wxTimer m_PollTimer;
    bool m_bHiddenByPoll = false;
};
