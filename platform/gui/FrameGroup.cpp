#include "FrameGroup.h"

#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace {

void Collect(wxWindow* parent, wxWindow* frame, wxWindow* dialog, const wxRect& area, std::vector<wxWindow*>* out)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (child == frame || child->IsTopLevel())
            continue;
        const wxRect rect(dialog->ScreenToClient(child->GetScreenPosition()), child->GetSize());
        if (area.Contains(rect))
            out->push_back(child);
    }
    // Controls made as children of the box itself.
    for (wxWindow* child : frame->GetChildren())
        out->push_back(child);
}

}  // namespace

bool CFrameGroup::Attach(wxWindow* dialog, int frameId)
{
    m_pDialog = dialog;
    m_Windows.clear();
    m_pFrame = dialog != nullptr ? dialog->FindWindow(frameId) : nullptr;
    if (m_pFrame == nullptr)
        return false;
    m_FrameRect = wxRect(dialog->ScreenToClient(m_pFrame->GetScreenPosition()), m_pFrame->GetSize());
    Collect(m_pFrame->GetParent(), m_pFrame, dialog, m_FrameRect, &m_Windows);
    return true;
}

void CFrameGroup::Enable(bool enable)
{
    for (wxWindow* window : m_Windows)
        if (dynamic_cast<wxStaticText*>(window) == nullptr && dynamic_cast<wxStaticBitmap*>(window) == nullptr)
            window->Enable(enable);
}
