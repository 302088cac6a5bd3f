#pragma once
// GTK paints a window's parents under every area of it that is painted again, and the docking
// manager draws all of its captions, borders and sashes at each paint of its frame: every figure
// that changed in a pane (a counter, the elapsed time) had the whole frame's docking parts drawn
// again under it. Pushed onto the frame after the manager, this handler takes the paints that lie
// inside one docked pane's window, which covers them, and leaves the others to the manager.
#include <wx/aui/framemanager.h>

class CDockPaintFilter : public wxEvtHandler {
public:
    // Puts a filter in front of the manager of its managed window.
    static void Install(wxAuiManager& manager);
    // Takes the filter off the window again (before the window goes).
    static void Remove(wxWindow* window);
    // Whether each rectangle of a paint of the managed window lies inside the window of one docked
    // pane (toolbars painted together come as one paint of two rectangles).
    static bool CoveredByPanes(wxAuiManager& manager, const wxRegion& painted);

private:
    explicit CDockPaintFilter(wxAuiManager& manager);
    void OnPaint(wxPaintEvent& event);
    static bool InsideOnePane(wxAuiManager& manager, const wxRect& painted);

    wxAuiManager& m_Manager;
};
