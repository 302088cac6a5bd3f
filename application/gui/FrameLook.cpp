#include "FrameLook.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/dc.h>

#include "LookColours.h"

namespace {

// A toolbar's ground runs from the look's top colour down to its bottom one; a button under the
// pointer takes the look's highlight.
class CLookToolBarArt : public wxAuiGenericToolBarArt {
public:
    explicit CLookToolBarArt(const LOOK_PALETTE& palette)
        : m_Top(ToLookColour(palette.ToolBarTop)), m_Bottom(ToLookColour(palette.ToolBarBottom))
    {
        m_baseColour = m_Bottom;
        m_highlightColour = ToLookColour(palette.Highlight);
    }

    wxAuiToolBarArt* Clone() override { return new CLookToolBarArt(*this); }
    void DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect) override
    {
        dc.GradientFillLinear(rect, m_Top, m_Bottom, wxSOUTH);
    }
    void DrawPlainBackground(wxDC& dc, wxWindow*, const wxRect& rect) override
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(m_Bottom));
        dc.DrawRectangle(rect);
    }

private:
    wxColour m_Top;
    wxColour m_Bottom;
};

}  // namespace

void ApplyLookToDocking(const LOOK_PALETTE& palette, wxAuiManager& manager, wxAuiNotebook* tabs)
{
    wxAuiDockArt* art = manager.GetArtProvider();
    const auto colour = [art](int id, COLORREF value) { art->SetColour(id, ToLookColour(value)); };
    colour(wxAUI_DOCKART_BACKGROUND_COLOUR, palette.PaneFace);
    colour(wxAUI_DOCKART_SASH_COLOUR, palette.PaneFace);
    colour(wxAUI_DOCKART_BORDER_COLOUR, palette.PaneBorder);
    colour(wxAUI_DOCKART_GRIPPER_COLOUR, palette.BarBorder);
    for (int id : {wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR})
        colour(id, palette.CaptionFace);
    for (int id : {wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR})
        colour(id, palette.CaptionEnd);
    for (int id : {wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR})
        colour(id, palette.CaptionText);
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (auto* bar = wxDynamicCast(panes[i].window, wxAuiToolBar); bar != nullptr)
            bar->SetArtProvider(new CLookToolBarArt(palette));
    if (tabs != nullptr) {
        // The notebook hands a copy of its art to each of its tab rows.
        wxAuiTabArt* tabArt = tabs->GetArtProvider()->Clone();
        tabArt->SetColour(ToLookColour(palette.TabStrip));
        tabArt->SetActiveColour(ToLookColour(palette.TabSelected));
        tabs->SetArtProvider(tabArt);
    }
    manager.Update();
}

void RedrawWindowTree(wxWindow* window)
{
    window->Refresh();
    for (wxWindow* child : window->GetChildren())
        RedrawWindowTree(child);
}
