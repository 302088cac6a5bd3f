#include "TabPlaceholderView.h"

#include <wx/sizer.h>

#include "CaptureDocument.h"

CTabPlaceholderView::CTabPlaceholderView(wxWindow* parent, const wxString& title, CountText count,
                                         CCaptureDocument* document)
    : CViewEx(parent), m_CountText(std::move(count)), m_Document(document)
{
    auto* titleText = new wxStaticText(this, wxID_ANY, title);
    titleText->SetFont(titleText->GetFont().Bold().Scaled(1.2f));
    // The text was measured in the plain font when it was made, and that measure became its least
    // size: measured in the larger font, the title is not cut ("Node" for "Nodes").
    titleText->SetMinSize(titleText->GetTextExtent(title) + FromDIP(wxSize(2, 0)));
    m_Count = new wxStaticText(this, wxID_ANY, wxEmptyString);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddStretchSpacer(1);
    column->Add(titleText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(4));
    column->Add(m_Count, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(4));
    column->AddStretchSpacer(2);
    SetSizer(column);

    UpdateCount();
    if (m_CountText && m_Document != nullptr)
        m_Document->AddObserver(this);
}

CTabPlaceholderView::~CTabPlaceholderView()
{
    if (m_Document != nullptr)
        m_Document->RemoveObserver(this);
}

void CTabPlaceholderView::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    if (notice.Has(DocumentChange::StatisticsRefreshed | DocumentChange::Reset))
        UpdateCount();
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
