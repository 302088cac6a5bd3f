#include "NetworkNamesDialog.h"

#include <cstring>
#include <set>

#include <wx/artprov.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AppSettings.h"
#include "FileDialogEx.h"
#include "NameFileExchange.h"
#include "UserFolders.h"
#include "ApplicationInfo.h"
#include "NetworkNameDialogs.h"
#include "NetworkNameSettingsDialog.h"
#include "NetworkNames.h"
#include "ViewServices.h"
#include "WindowFunctions.h"
#include "WindowHelp.h"

namespace {

constexpr const char* kListFullText =
    "The Network Names list is full. If you want to add another address,\nyou must delete at least one existing "
    "address first.";

}  // namespace

CNetworkNamesDialog::CNetworkNamesDialog(wxWindow* parent, const TOOL_SERVICES& services)
    : wxDialog(parent, wxID_ANY, "Network Names", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Services(services)
{
    SetWindowHelpContext(this, 48);
    m_List = new CNetworkNamesList(this, *m_Services.Formatter);
    const SORT_SETTING& sort = m_Services.Settings->Sort[SORT_GLOBAL_NAMES];
    m_List->SetSortIndicator(true, sort.SortType < NAME_LIST_COLUMNS ? static_cast<int>(sort.SortType) : 0, -1,
                             sort.SortAscending != 0);
    m_Opened = m_Services.Names->GetRecordsOfType(-1);
    m_List->Fill(m_Opened);
    m_List->SetActivate([this](int) { OnEdit(); });
    m_List->SetMinSize(FromDIP(wxSize(690, 320)));

    // The commands on the list carry their images, as the protocol definitions' do.
    auto button = [this](int id, const char* text, void (CNetworkNamesDialog::*action)(), const char* art = nullptr) {
        wxButton* b = art != nullptr ? CreateImageButton(this, id, text, art) : new wxButton(this, id, text);
        b->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { (this->*action)(); });
        return b;
    };
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    right->Add(ok, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    right->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, FromDIP(12));
    right->Add(button(1006, "&Reset", &CNetworkNamesDialog::OnReset, wxART_UNDO), 0, wxEXPAND);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(button(1009, "&Add", &CNetworkNamesDialog::OnAdd, wxART_PLUS), 0, wxRIGHT, FromDIP(4));
    bottom->Add(button(1011, "&Edit", &CNetworkNamesDialog::OnEdit, wxART_EDIT), 0, wxRIGHT, FromDIP(4));
    bottom->Add(button(1055, "&Delete Selected", &CNetworkNamesDialog::OnDeleteSelected, wxART_DELETE), 0, wxRIGHT, FromDIP(4));
    wxButton* all = CreateImageButton(this, 1065, "Select &All", wxART_TICK_MARK);
    all->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_List->SelectAllRows(); });
    bottom->Add(all, 0, wxRIGHT, FromDIP(4));
    wxButton* none = CreateImageButton(this, 1084, "&Clear All", wxART_CROSS_MARK);
    none->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_List->ClearSelectionToFirstRow(); });
    bottom->Add(none, 0, wxRIGHT, FromDIP(4));
    bottom->Add(button(1083, "Name Settings", &CNetworkNamesDialog::OnNameSettings, wxART_HELP_SETTINGS), 0);
    right->Add(button(wxID_ANY, "&Import...", &CNetworkNamesDialog::OnImport), 0, wxEXPAND | wxTOP, FromDIP(12));
    right->Add(button(wxID_ANY, "E&xport...", &CNetworkNamesDialog::OnExport), 0, wxEXPAND | wxTOP, FromDIP(4));
    bottom->AddStretchSpacer();
    bottom->Add(new wxStaticText(this, 1040, "Double-click to edit a name."), 0, wxALIGN_CENTER_VERTICAL);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_List, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    top->Add(right, 0);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 1, wxEXPAND | wxALL, FromDIP(10));
    main->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(main);
    CentreOnParent();
}

CNetworkNamesDialog::~CNetworkNamesDialog()
{
    int column = 0;
    bool ascending = true;
    m_List->GetSortState(&column, &ascending);
    SORT_SETTING& sort = m_Services.Settings->Sort[SORT_GLOBAL_NAMES];
    sort.SortType = column < 0 ? 0 : static_cast<DWORD>(column);
    sort.SortAscending = ascending ? 1 : 0;
}

void CNetworkNamesDialog::OnAdd()
{
    if (m_List->Rows().size() >= static_cast<size_t>(MAX_NETWORK_NAMES)) {
        wxMessageBox(kListFullText, APPLICATION_TITLE, wxOK | wxICON_WARNING, this);
        return;
    }
    CAddNetworkNameDialog dialog(this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_List->Fill(WithRecords(m_List->Rows(), {dialog.GetRecord()}, MAX_NETWORK_NAMES));
}

void CNetworkNamesDialog::OnImport()
{
    CFileDialogEx dialog(true, "HST", "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                         "Network Names Files (*.hst)|*.hst|All Files (*.*)|*.*||", this);
    IFrameServices& frame = m_Services.Frame != nullptr ? *m_Services.Frame : NoFrameServices();
    if (!frame.GetLastFolder().empty())
        dialog.SetInitialFolder(wxString::FromUTF8(frame.GetLastFolder()));
    if (dialog.DoModal() != wxID_OK)
        return;
    const std::string path = dialog.GetPathName().utf8_string();
    frame.RememberFolderOf(path);
    std::vector<unsigned char> bytes;
    std::vector<NETWORK_NAME_RECORD> records;
    std::string error = "The file could not be read.";
    if (!ReadWholeFile(path, &bytes, 64u << 20) || !ReadNamesFile(bytes, &records, &error)) {
        wxMessageBox(wxString::FromUTF8(error), APPLICATION_TITLE, wxOK | wxICON_WARNING, this);
        return;
    }
    m_List->Fill(WithRecords(m_List->Rows(), records, MAX_NETWORK_NAMES));
}

void CNetworkNamesDialog::OnExport()
{
    CFileDialogEx dialog(false, "HST", "", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                         "Network Names Files (*.hst)|*.hst|All Files (*.*)|*.*||", this);
    IFrameServices& frame = m_Services.Frame != nullptr ? *m_Services.Frame : NoFrameServices();
    if (!frame.GetLastFolder().empty())
        dialog.SetInitialFolder(wxString::FromUTF8(frame.GetLastFolder()));
    if (dialog.DoModal() != wxID_OK)
        return;
    const std::string path = dialog.GetPathName().utf8_string();
    frame.RememberFolderOf(path);
    const std::vector<BYTE> bytes = MakeNamesFile(m_List->Rows());
    if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
        wxMessageBox("An error occurred when writing this file. Check to see that sufficient space is available "
                     "on the selected drive letter.",
                     APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, this);
}

void CNetworkNamesDialog::OnEdit()
{
    NETWORK_NAME_RECORD record{};
    const bool current = m_List->BeginEditSelected(&record);
    CEditNetworkNameDialog dialog(this, record, *m_Services.Formatter);
    if (dialog.ShowModal() == wxID_OK && current)
        m_List->EndEditSelected(dialog.GetRecord());
}

void CNetworkNamesDialog::OnDeleteSelected()
{
    IFrameServices& frame = m_Services.Frame != nullptr ? *m_Services.Frame : NoFrameServices();
    frame.BeginProgress(static_cast<unsigned>(m_List->Rows().size()));
    const std::vector<NETWORK_NAME_RECORD> kept = WithoutRows(m_List->Rows(), m_List->SelectedRowIndexes());
    frame.SetProgress(static_cast<unsigned>(m_List->Rows().size()));
    frame.EndProgress();
    m_List->ClearSelection();
    m_List->Fill(kept);
}

void CNetworkNamesDialog::OnNameSettings()
{
    CNetworkNameSettingsDialog dialog(this, m_Services);
    dialog.ShowModal();
}

bool CNetworkNamesDialog::TransferDataFromWindow()
{
    m_Services.Names->ReplaceAll(MergeNameRows(m_List->Rows(), m_Opened, m_Services.Names->GetRecordsOfType(-1)));
    return true;
}
