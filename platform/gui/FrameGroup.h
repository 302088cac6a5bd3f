#pragma once
// The controls that lie inside a group frame (a static box) of a dialog or page, so that the page
// can enable or disable them together.
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

class CFrameGroup {
public:
    virtual ~CFrameGroup() = default;
    // Finds the frame among the dialog's children and collects the controls whose rectangle lies
    // inside it; false when there is no such frame.
    bool Attach(wxWindow* dialog, int frameId);
    // Enables or disables every collected control except static texts and pictures.
    virtual void Enable(bool enable);
    const std::vector<wxWindow*>& Windows() const { return m_Windows; }

private:
    wxWindow* m_pFrame = nullptr;
    wxWindow* m_pDialog = nullptr;
    wxRect m_FrameRect;
    std::vector<wxWindow*> m_Windows;
};
