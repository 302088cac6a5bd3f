#include "SelectNetworkNameDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "AppSettings.h"
#include "NetworkNames.h"
#include "WindowHelp.h"

CSelectNetworkNameDialog::CSelectNetworkNameDialog(wxWindow* parent, const TOOL_SERVICES& services,
                                                   const NETWORK_NAME_RECORD& record)
    : wxDialog(parent, wxID_ANY, "Select Network Name", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Services(services), m_Record(record)
{
    SetWindowHelpContext(this, 48);
    m_List = new CNetworkNameSelectList(this, *m_Services.Formatter);
    const SORT_SETTING& sort = m_Services.Settings->Sort[SORT_ADDRESS_ENTRY];
    m_List->SetSortIndicator(true, sort.SortType < NAME_LIST_COLUMNS ? static_cast<int>(sort.SortType) : 0, -1,
                             sort.SortAscending != 0);
    m_List->FillOfType(record.Type, m_Services.Names->GetRecordsOfType(static_cast<int>(record.Type)));
    m_List->ClearSelection();
    const BYTE* address = record.Type == NAME_TYPE_MAC ? record.MacAddress : record.ProtocolAddress;
    m_List->SelectRecord(record.Name, record.Type, address);
    m_List->SetMinSize(FromDIP(wxSize(640, 300)));
    m_List->SetActivate([this](int) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(this);
        ProcessWindowEvent(ok);
    });

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);
    auto* main = new wxBoxSizer(wxHORIZONTAL);
    main->Add(m_List, 1, wxEXPAND | wxALL, FromDIP(10));
    main->Add(buttons, 0, wxTOP | wxRIGHT, FromDIP(10));
    SetSizerAndFit(main);
    CentreOnParent();
}

bool CSelectNetworkNameDialog::TransferDataFromWindow()
{
    NETWORK_NAME_RECORD chosen;
    if (m_List->GetSelectedRecord(&chosen))
        m_Record = chosen;
    int column = 0;
    bool ascending = true;
    m_List->GetSortState(&column, &ascending);
    SORT_SETTING& sort = m_Services.Settings->Sort[SORT_ADDRESS_ENTRY];
    sort.SortType = column < 0 ? 0 : static_cast<DWORD>(column);
    sort.SortAscending = ascending ? 1 : 0;
    return true;
}
