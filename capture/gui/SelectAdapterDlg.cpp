#include "SelectAdapterDlg.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "WindowHelp.h"

namespace {

// The property column's usual width; wider when its longest label would not fit the font in use.
constexpr int kPropertyColumnWidth = 100;
// A row of the adapter list is as high as its adapter icon.
constexpr int kAdapterIconSize = 32;

const char* const kPropertyLabels[] = {"Physical Address", "Link Speed",      "Max Frame Size", "Connect Status",
                                       "IP Address",       "Subnet Mask",     "Default Gateway", "Adapter Name"};

wxBitmapBundle AdapterIcon()
{
    const wxSize size(kAdapterIconSize, kAdapterIconSize);
    wxBitmapBundle icon = wxArtProvider::GetBitmapBundle("network-wired", wxART_OTHER, size);
    return icon.IsOk() ? icon : wxArtProvider::GetBitmapBundle(wxART_HARDDISK, wxART_OTHER, size);
}

}  // namespace

CSelectAdapterDlg::CSelectAdapterDlg(wxWindow* parent, const BYTE engineAddress[6], ADAPTER_CHOICE choice)
    : wxDialog(parent, wxID_ANY, "Select Network Adapter", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Choice(choice)
{
    SetWindowHelpContext(this, 22);
    std::string error;
    // A list that cannot be had stays empty: only Cancel then closes the dialog.
    m_Selection.Load(&error);
    Init(engineAddress, choice.Description != nullptr ? *choice.Description : std::string());
}

CSelectAdapterDlg::CSelectAdapterDlg(wxWindow* parent, CAdapterSelection selection, const BYTE engineAddress[6],
                                     const std::string& currentDescription, ADAPTER_CHOICE choice)
    : wxDialog(parent, wxID_ANY, "Select Network Adapter", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Selection(std::move(selection)),
      m_Choice(choice)
{
    SetWindowHelpContext(this, 22);
    Init(engineAddress, currentDescription);
}

void CSelectAdapterDlg::Init(const BYTE engineAddress[6], const std::string& currentDescription)
{
    const CURRENT_ADAPTER_TEXTS texts = CurrentAdapterTexts(engineAddress, currentDescription);
    CreateControls(texts);
    FillAdapterList();
    const int row = InitialAdapterRow(m_Selection.Entries(), engineAddress, texts.Adapter);
    if (row >= 0) {
        m_AdapterList->SelectRow(static_cast<unsigned>(row));
        m_AdapterList->EnsureVisible(m_AdapterList->RowToItem(row));
    }
    ShowAdapterProperties();
    FitValueColumn();
    Bind(wxEVT_BUTTON, &CSelectAdapterDlg::OnOK, this, wxID_OK);
    m_AdapterList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CSelectAdapterDlg::OnSelectionChanged, this);
    m_AdapterList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CSelectAdapterDlg::OnItemActivated, this);
    m_PropertyList->Bind(wxEVT_SIZE, &CSelectAdapterDlg::OnPropertyListSize, this);
    Centre();
}

void CSelectAdapterDlg::CreateControls(const CURRENT_ADAPTER_TEXTS& texts)
{
    const int gap = FromDIP(7);

    // "Current Adapter" beside a sunken frame that holds the adapter's description and address.
    auto* current = new wxBoxSizer(wxHORIZONTAL);
    current->Add(new wxStaticText(this, wxID_ANY, "Current Adapter"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    auto* frame = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    auto* frameTexts = new wxBoxSizer(wxVERTICAL);
    m_CurrentAdapter = new wxStaticText(frame, wxID_ANY, wxString::FromUTF8(texts.Adapter), wxDefaultPosition,
                                        wxDefaultSize, wxST_ELLIPSIZE_END);
    m_CurrentAddress = new wxStaticText(frame, wxID_ANY, wxString::FromUTF8(texts.Address), wxDefaultPosition,
                                        wxDefaultSize, wxST_ELLIPSIZE_END);
    frameTexts->Add(m_CurrentAdapter, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(5));
    frameTexts->Add(m_CurrentAddress, 0, wxEXPAND | wxALL, FromDIP(5));
    frame->SetSizer(frameTexts);
    current->Add(frame, 1, wxEXPAND);

    m_AdapterList = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(440, 150)),
                                           wxDV_SINGLE | wxDV_NO_HEADER);
    m_AdapterList->AppendIconTextColumn("Adapter", wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE);
    m_AdapterList->SetRowHeight(FromDIP(kAdapterIconSize + 4));

    m_PropertyList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    int labelWidth = 0;
    for (const char* label : kPropertyLabels)
        labelWidth = std::max(labelWidth, m_PropertyList->GetTextExtent(label).GetWidth());
    const int propertyWidth = std::max(FromDIP(kPropertyColumnWidth), labelWidth + FromDIP(20));
    m_PropertyList->AppendColumn("Property", wxLIST_FORMAT_LEFT, propertyWidth);
    m_PropertyList->AppendColumn("Value", wxLIST_FORMAT_LEFT, FromDIP(300));
    // Tall enough for all eight rows of an adapter with an IP configuration, without scrolling.
    const int lineHeight = m_PropertyList->GetCharHeight() + FromDIP(8);
    m_PropertyList->SetMinSize(wxSize(FromDIP(440), lineHeight * (std::size(kPropertyLabels) + 1) + FromDIP(12)));

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(current, 0, wxEXPAND | wxBOTTOM, gap);
    left->Add(m_AdapterList, 1, wxEXPAND | wxBOTTOM, gap);
    left->Add(m_PropertyList, 1, wxEXPAND);

    auto* select = new wxButton(this, wxID_OK, "&Select");
    select->SetDefault();
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(select, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);

    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(left, 1, wxEXPAND | wxALL, gap);
    all->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, gap);
    SetSizerAndFit(all);
}

void CSelectAdapterDlg::FillAdapterList()
{
    const wxBitmapBundle icon = AdapterIcon();
    for (const ADAPTER_PROPERTIES& entry : m_Selection.Entries()) {
        wxVector<wxVariant> row;
        row.push_back(wxVariant(wxDataViewIconText(wxString::FromUTF8(entry.Description), icon)));
        m_AdapterList->AppendItem(row);
    }
}

int CSelectAdapterDlg::SelectedRow() const
{
    return m_AdapterList->GetSelectedRow();
}

wxString CSelectAdapterDlg::CurrentAdapterText() const
{
    return m_CurrentAdapter->GetLabel();
}

wxString CSelectAdapterDlg::CurrentAddressText() const
{
    return m_CurrentAddress->GetLabel();
}

void CSelectAdapterDlg::ShowAdapterProperties()
{
    m_PropertyList->DeleteAllItems();
    for (const ADAPTER_PROPERTY_ROW& row : m_Selection.PropertyRows(SelectedRow())) {
        const long item = m_PropertyList->InsertItem(m_PropertyList->GetItemCount(), wxString::FromUTF8(row.Property));
        m_PropertyList->SetItem(item, 1, wxString::FromUTF8(row.Value));
    }
}

void CSelectAdapterDlg::FitValueColumn()
{
    const int width = m_PropertyList->GetClientSize().GetWidth() - m_PropertyList->GetColumnWidth(0);
    if (width > 0)
        m_PropertyList->SetColumnWidth(1, width);
}

void CSelectAdapterDlg::OnOK(wxCommandEvent&)
{
    const int row = SelectedRow();
    if (row < 0 || row >= m_Selection.Count())
        return;
    const ADAPTER_PROPERTIES& entry = m_Selection.Entries()[static_cast<size_t>(row)];
    if (m_Choice.ServiceName != nullptr)
        *m_Choice.ServiceName = entry.NdisName;
    if (m_Choice.Description != nullptr)
        *m_Choice.Description = entry.Description;
    EndModal(wxID_OK);
}

// GTK's tree view reports its selection emptied while the list is being destroyed, after this
// dialog's own members are gone: the list stops reporting to it first.
CSelectAdapterDlg::~CSelectAdapterDlg()
{
    m_AdapterList->Unbind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CSelectAdapterDlg::OnSelectionChanged, this);
    m_AdapterList->Unbind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CSelectAdapterDlg::OnItemActivated, this);
}

void CSelectAdapterDlg::OnSelectionChanged(wxDataViewEvent&)
{
    if (!IsBeingDeleted())
        ShowAdapterProperties();
}

void CSelectAdapterDlg::OnItemActivated(wxDataViewEvent&)
{
    if (SelectedRow() < 0)
        return;
    // Posted, as a click on "Select" would be: the list finishes its own handling of the click first.
    wxCommandEvent select(wxEVT_BUTTON, wxID_OK);
    select.SetEventObject(this);
    wxPostEvent(this, select);
}

void CSelectAdapterDlg::OnPropertyListSize(wxSizeEvent& event)
{
    event.Skip();
    // The list's client area follows its new size only once the size event has been handled.
    CallAfter(&CSelectAdapterDlg::FitValueColumn);
}
