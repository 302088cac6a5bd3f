#include "TabPlaceholderView.h"

#include <wx/sizer.h>

CTabPlaceholderView::CTabPlaceholderView(wxWindow* parent, const wxString& title, CountText count)
    : CViewEx(parent), m_CountText(std::move(count)), m_Timer(this)
{
    auto* titleText = new wxStaticText(this, wxID_ANY, title);
    titleText->SetFont(titleText->GetFont().Bold().Scaled(1.2f));
    m_Count = new wxStaticText(this, wxID_ANY, wxEmptyString);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddStretchSpacer(1);
    column->Add(titleText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(4));
    column->Add(m_Count, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(4));
    column->AddStretchSpacer(2);
    SetSizer(column);

    UpdateCount();
    if (m_CountText) {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateCount(); });
        m_Timer.Start(1000);
    }
}

CTabPlaceholderView::~CTabPlaceholderView()
{
    m_Timer.Stop();
}

void CTabPlaceholderView::UpdateCount()
{
    if (!m_CountText)
        return;
    const wxString text = m_CountText();
    if (text == m_Count->GetLabel())
        return;
    m_Count->SetLabel(text);
    Layout();
}
