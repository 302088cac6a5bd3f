#pragma once
// What a tab of a statistics window shows until the list or chart that belongs there exists: the
// tab's name and, where a table of the window's document backs the tab, how many records it holds,
// refreshed every second. It reads only a count, so it costs nothing on a busy capture.
#include <functional>

#include <wx/stattext.h>
#include <wx/timer.h>

#include "ViewEx.h"

class CTabPlaceholderView : public CViewEx {
public:
    // count answers the line under the title; null or an empty answer shows the title alone.
    using CountText = std::function<wxString()>;

    CTabPlaceholderView(wxWindow* parent, const wxString& title, CountText count);
    ~CTabPlaceholderView() override;

    void UpdateCount();

private:
    wxStaticText* m_Count = nullptr;
    CountText m_CountText;
    wxTimer m_Timer;
};
