#include "SplitterDialog.h"

#include <vector>

#include <wx/sizer.h>

#include "SplitterState.h"

CSplitterDialogView::CSplitterDialogView(wxWindow* parent) : CViewEx(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100))
{
}

wxDialog* CSplitterDialogView::GetParentDialog() const
{
    for (wxWindow* window = GetParent(); window != nullptr; window = window->GetParent())
        if (auto* dialog = dynamic_cast<wxDialog*>(window))
            return dialog;
    return nullptr;
}

CSplitterDialog::CSplitterDialog(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Modeless: closing destroys the window, and the frame and the panes with it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

void CSplitterDialog::CreateContents()
{
    m_Frame = new wxPanel(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The frame keeps its place and takes all of the dialog's change in size.
    sizer->Add(m_Frame, 1, wxEXPAND);
    SetSizer(sizer);
    CreateSplitter(2, 1);
    CreateViews();
    Layout();
}

bool CSplitterDialog::CreateSplitter(int rows, int columns)
{
    if (!(rows == 2 && columns == 1) && !(rows == 1 && columns == 2))
        return false;
    m_Rows = rows;
    m_Splitter = new wxSplitterWindow(m_Frame, wxID_ANY, wxDefaultPosition, wxSize(300, 300),
                                      wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NOBORDER);
    m_Splitter->SetMinimumPaneSize(40);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Splitter, 1, wxEXPAND);
    m_Frame->SetSizer(sizer);
    return true;
}

bool CSplitterDialog::CreateViews()
{
    if (m_Splitter == nullptr)
        return false;
    auto* first = new CSplitterDialogView(m_Splitter);
    auto* second = new CSplitterDialogView(m_Splitter);
    return m_Rows == 2 ? m_Splitter->SplitHorizontally(first, second) : m_Splitter->SplitVertically(first, second);
}

// ---- Splitter sizes in the settings store ----------------------------------------------------------

CSplitterStateHook::~CSplitterStateHook()
{
    if (m_Splitter == nullptr)
        return;
    SaveState();
    m_Splitter->Unbind(wxEVT_DESTROY, &CSplitterStateHook::OnDestroy, this);
}

void CSplitterStateHook::Attach(const std::string& name, wxSplitterWindow* splitter)
{
    if (m_Splitter != nullptr)
        m_Splitter->Unbind(wxEVT_DESTROY, &CSplitterStateHook::OnDestroy, this);
    m_Name = name;
    m_Splitter = splitter;
    splitter->Bind(wxEVT_DESTROY, &CSplitterStateHook::OnDestroy, this);
}

void CSplitterStateHook::OnDestroy(wxWindowDestroyEvent& event)
{
    // The panes' own destruction passes through here too.
    if (event.GetEventObject() == m_Splitter) {
        SaveState();
        m_Splitter = nullptr;
    }
    event.Skip();
}

void CSplitterStateHook::SaveState()
{
    if (m_Splitter == nullptr || !m_Splitter->IsSplit())
        return;
    const bool rows = m_Splitter->GetSplitMode() == wxSPLIT_HORIZONTAL;
    const wxSize size = m_Splitter->GetClientSize();
    const int length = rows ? size.y : size.x;
    const int first = m_Splitter->GetSashPosition();
    const int minimum = m_Splitter->GetMinimumPaneSize();
    const std::vector<SPLITTER_PANE_SIZE> split = {{first, minimum},
                                                   {length - first - m_Splitter->GetSashSize(), minimum}};
    const std::vector<SPLITTER_PANE_SIZE> whole = {{rows ? size.x : size.y, 0}};
    SaveSplitterState(m_Store, m_Name, rows ? split : whole, rows ? whole : split);
}

void CSplitterStateHook::LoadState()
{
    if (m_Splitter == nullptr || !m_Splitter->IsSplit())
        return;
    const bool rows = m_Splitter->GetSplitMode() == wxSPLIT_HORIZONTAL;
    std::vector<SPLITTER_PANE_SIZE> rowSizes;
    std::vector<SPLITTER_PANE_SIZE> columnSizes;
    if (!LoadSplitterState(m_Store, m_Name, rows ? 2 : 1, rows ? 1 : 2, &rowSizes, &columnSizes))
        return;
    const SPLITTER_PANE_SIZE first = rows ? rowSizes[0] : columnSizes[0];
    if (first.Current == 0 && first.Minimum == 0)
        return;
    if (first.Minimum > 0)
        m_Splitter->SetMinimumPaneSize(first.Minimum);
    m_Splitter->SetSashPosition(first.Current);
}
