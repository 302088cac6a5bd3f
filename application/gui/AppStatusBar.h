#pragma once
// The main frame's status bar: pane 0 for prompts, service texts and the progress of long
// operations, pane 1 the capture state, pane 2 counts, pane 3 the wire speed. Panes 1 to 3 show a
// small picture before their text; their widths grow to fit the texts of this display's font.
#include <array>

#include <wx/bitmap.h>
#include <wx/statusbr.h>

#include "StatusTexts.h"

class CAppStatusBar : public wxStatusBarGeneric {
public:
    explicit CAppStatusBar(wxWindow* parent);

    void SetPaneIcon(int pane, const wxBitmap& icon);
    // Progress in pane 0: percent < 0 removes the bar.
    void ShowProgress(int percent);
    bool IsProgressShown() const { return m_Progress >= 0; }
    // Widens the pane so that the text fits; never narrower than its stated width.
    void FitPaneToText(int pane, const wxString& text);

protected:
    void DrawFieldText(wxDC& dc, const wxRect& rect, int pane, int textHeight) override;

private:
    void ApplyWidths();
    void DrawProgress(wxDC& dc, const wxRect& rect);

    std::array<wxBitmap, STATUS_PANE_COUNT> m_Icons;
    std::array<int, STATUS_PANE_COUNT> m_Widths;
    int m_Progress = -1;
};
