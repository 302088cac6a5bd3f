#include "AddressLookupDialog.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "ApplicationInfo.h"
#include "FileDialogEx.h"
#include "IcmpProber.h"
#include "ToolReportFile.h"
#include "UserFolders.h"
#include "ViewServices.h"
#include "WhoisClient.h"
#include "WindowHelp.h"
#include "WindowText.h"

namespace {

std::string NetInfoFolder()
{
    return GetUserDataFolder() + "/NetInfo";
}

}  // namespace

// The hop list asks for its texts when it draws a row.
class CAddressLookupDialog::HopListCtrl : public wxListCtrl {
public:
    HopListCtrl(wxWindow* parent, const std::vector<TRACE_HOP>& hops)
        : wxListCtrl(parent, 1013, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL |
                                                                          wxLC_HRULES | wxLC_VRULES),
          m_Hops(hops)
    {
    }
    wxString OnGetItemText(long item, long column) const override
    {
        return WindowText(HopCellText(m_Hops, static_cast<size_t>(item), static_cast<int>(column)));
    }

private:
    const std::vector<TRACE_HOP>& m_Hops;
};

// The worker's reports, queued to the dialog as copies.
class CAddressLookupDialog::Sink : public ILookupSink {
public:
    explicit Sink(CAddressLookupDialog* dialog) : m_Dialog(dialog) {}
    void OnStatus(const std::string& text) override
    {
        m_Dialog->CallAfter([d = m_Dialog, text] { d->m_Status->SetLabel(WindowText(text)); });
    }
    void OnHop(size_t index, const TRACE_HOP& hop) override
    {
        m_Dialog->CallAfter([d = m_Dialog, index, hop] { d->OnHop(index, hop); });
    }
    void OnWhoisText(const std::string& text) override
    {
        m_Dialog->CallAfter([d = m_Dialog, text] { d->m_Whois->SetValue(WindowText(text)); });
    }
    void OnError(const std::string& message) override
    {
        m_Dialog->CallAfter([d = m_Dialog, message] {
            wxMessageBox(wxString::FromUTF8(message), APPLICATION_TITLE, wxOK, d);
        });
    }

private:
    CAddressLookupDialog* m_Dialog;
};

CAddressLookupDialog::CAddressLookupDialog(wxWindow* parent, const TOOL_SERVICES& services)
    : wxDialog(parent, wxID_ANY, "IP Quillet", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Services(services), m_Cache(NetInfoFolder()), m_Sink(std::make_unique<Sink>(this))
{
    SetWindowHelpContext(this, 49);
    UnpackNetInfoArchive(GetShippedDataFolder() + "/NETINFO.ZIP", NetInfoFolder());
    if (m_Services.Store != nullptr)
        m_History.Load(*m_Services.Store);

    m_Address = new wxComboBox(this, 1005, "", wxDefaultPosition, wxSize(FromDIP(300), -1));
    for (const std::string& item : m_History.Items())
        m_Address->Append(wxString::FromUTF8(item));
    m_Address->SetMaxLength(ADDRESS_HISTORY_TEXT_LIMIT);
    m_Address->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { CallAfter([this] { OnStart(); }); });
    m_Start = new wxButton(this, wxID_OK, "Start");
    m_Start->SetDefault();
    m_Start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); });
    m_Close = new wxButton(this, wxID_CANCEL, "Close");
    m_Copy = new wxButton(this, 1006, "Copy");
    m_Copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Copy(); });
    m_SaveAs = new wxButton(this, 1009, "Save As...");
    m_SaveAs->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAs(); });

    m_HopList = new HopListCtrl(this, m_Hops);
    const int charWidth = GetCharWidth();
    const int widths[4] = {4, 12, 24, 7};
    for (int column = 0; column < 4; ++column) {
        // As wide as its characters, and never narrower than its heading.
        const int heading = m_HopList->GetTextExtent(HOP_LIST_HEADINGS[column]).x;
        m_HopList->AppendColumn(HOP_LIST_HEADINGS[column],
                                column == 0 || column == 3 ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                                std::max(widths[column] * charWidth, heading) + FromDIP(16));
    }
    // Every column in view, the last ("RT (ms)") too, beside the list's vertical scroll bar.
    int columnsWidth = 0;
    for (int column = 0; column < m_HopList->GetColumnCount(); ++column)
        columnsWidth += m_HopList->GetColumnWidth(column);
    const int frame = m_HopList->GetSize().x - m_HopList->GetClientSize().x;
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_HopList);
    m_HopList->SetMinSize(
        wxSize(std::max(FromDIP(380), columnsWidth + std::max(frame, 0) + std::max(scrollBar, FromDIP(16)) + FromDIP(4)),
               FromDIP(300)));
    m_HopList->Bind(wxEVT_LIST_ITEM_FOCUSED, [this](wxListEvent& event) { ShowHopNetwork(event.GetIndex()); });
    m_HopList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) { ShowHopNetwork(event.GetIndex()); });
    m_HopList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
        m_Tabs->SetSelection(0);
        ShowHopNetwork(event.GetIndex());
    });

    m_Tabs = new wxNotebook(this, 1001, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
    const long boxStyle = wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP;
    m_Network = new wxTextCtrl(m_Tabs, 1031, "", wxDefaultPosition, wxDefaultSize, boxStyle);
    m_Whois = new wxTextCtrl(m_Tabs, 1024, "", wxDefaultPosition, wxDefaultSize, boxStyle);
    m_Network->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    m_Whois->SetFont(m_Network->GetFont());
    m_Tabs->AddPage(m_Network, "Network", true);
    m_Tabs->AddPage(m_Whois, "WHOIS (Target only)");
    m_Tabs->SetMinSize(FromDIP(wxSize(420, 300)));

    m_Status = new wxStaticText(this, 1040, "Traceroute ready.", wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&Address"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    top->Add(m_Address, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    top->Add(m_Start, 0, wxRIGHT, FromDIP(4));
    top->Add(m_Copy, 0, wxRIGHT, FromDIP(4));
    top->Add(m_SaveAs, 0, wxRIGHT, FromDIP(4));
    top->Add(m_Close, 0);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(m_HopList, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    middle->Add(m_Tabs, 1, wxEXPAND);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 0, wxEXPAND | wxALL, FromDIP(8));
    main->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
    main->Add(m_Status, 0, wxEXPAND | wxALL, FromDIP(8));
    SetSizerAndFit(main);
    CentreOnParent();

    m_Cache.LoadIndex();
    m_Address->SetFocus();
}

CAddressLookupDialog::~CAddressLookupDialog()
{
    StopWorker();
    m_Cache.SaveIndex();
}

void CAddressLookupDialog::SetTargetAddress(const BYTE* address)
{
    m_Address->SetValue(wxString::FromUTF8(DottedText(address)));
}

void CAddressLookupDialog::StopWorker()
{
    m_Stop = true;
    if (m_Worker.joinable())
        m_Worker.join();
    m_Stop = false;
}

void CAddressLookupDialog::SetRunning(bool running)
{
    m_Running = running;
    m_Start->SetLabel(running ? "Stop" : "Start");
    m_Address->Enable(!running);
    m_Copy->Enable(!running);
    m_SaveAs->Enable(!running);
    m_Close->Enable(!running);
}

void CAddressLookupDialog::OnStart()
{
    if (m_Running) {
        StopWorker();
        return;
    }
    StopWorker();
    std::string typed = m_Address->GetValue().utf8_string();
    const size_t first = typed.find_first_not_of(" \t");
    typed = first == std::string::npos ? "" : typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
    typed = typed.substr(0, ADDRESS_HISTORY_TEXT_LIMIT);
    m_Address->SetValue(wxString::FromUTF8(typed));
    m_Hops.clear();
    m_HopList->SetItemCount(0);
    m_HopList->Refresh();
    m_Network->Clear();
    m_Whois->Clear();
    BYTE target[4];
    if (!ResolveTargetAddress(typed, target)) {
        wxMessageBox(HOST_NOT_FOUND_TEXT, APPLICATION_TITLE, wxOK, this);
        return;
    }
    m_History.Add(typed);
    if (m_Services.Store != nullptr)
        m_History.Save(*m_Services.Store);
    m_Address->Clear();
    for (const std::string& item : m_History.Items())
        m_Address->Append(wxString::FromUTF8(item));
    m_Address->SetValue(wxString::FromUTF8(typed));
    SetRunning(true);
    m_Status->SetLabel("Waiting for traceroute information...");
    IWhoisClient* whoisOverride = m_WhoisOverride;
    m_Worker = std::thread([this, typed, whoisOverride] {
        pthread_setname_np(pthread_self(), "address lookup");
        CIcmpProber prober;
        std::string error;
        const bool opened = prober.Open(&error);
        CWhoisClient network(&m_Stop);
        LOOKUP_SERVICES services;
        services.Prober = opened ? &prober : nullptr;
        services.NoProberMessage = error;
        services.Whois = whoisOverride != nullptr ? whoisOverride : &network;
        services.Cache = &m_Cache;
        services.ResolveTarget = ResolveTargetAddress;
        services.ReverseName = ReverseHostName;
        CAddressLookup lookup(services, *m_Sink, m_Stop);
        lookup.Run(typed);
        CallAfter([this] { OnFinished(); });
    });
}

void CAddressLookupDialog::OnHop(size_t index, const TRACE_HOP& hop)
{
    if (index == m_Hops.size())
        m_Hops.push_back(hop);
    else if (index < m_Hops.size())
        m_Hops[index] = hop;
    else
        return;
    m_HopList->SetItemCount(static_cast<long>(m_Hops.size()));
    m_HopList->RefreshItem(static_cast<long>(index));
    const long focused = m_HopList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (focused == static_cast<long>(index))
        ShowHopNetwork(focused);
}

void CAddressLookupDialog::OnFinished()
{
    if (m_Worker.joinable())
        m_Worker.join();
    if (!m_Running)
        return;
    SetRunning(false);
    m_Status->SetLabel("Traceroute completed.");
    m_Address->SetFocus();
    if (!m_Hops.empty()) {
        m_HopList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_HopList->EnsureVisible(0);
    }
}

void CAddressLookupDialog::ShowHopNetwork(long row)
{
    if (row < 0 || row >= static_cast<long>(m_Hops.size()))
        return;
    const TRACE_HOP& hop = m_Hops[static_cast<size_t>(row)];
    m_Network->SetValue(hop.HasNetworkText ? WindowText(hop.NetworkText)
                                           : wxString("(Network information not available)"));
}

void CAddressLookupDialog::Copy()
{
    if (m_Hops.empty())
        return;
    const std::string text = TraceReportText(m_Hops, m_Whois->GetValue().utf8_string(), true);
    wxClipboardLocker lock;
    if (!!lock)
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

void CAddressLookupDialog::SaveAs()
{
    if (m_Hops.empty())
        return;
    IFrameServices& frame = m_Services.Frame != nullptr ? *m_Services.Frame : NoFrameServices();
    CFileDialogEx dialog(false, "TXT", "", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                         "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", this);
    if (!frame.GetLastFolder().empty())
        dialog.SetInitialFolder(wxString::FromUTF8(frame.GetLastFolder()));
    if (dialog.DoModal() != wxID_OK)
        return;
    const std::string path = dialog.GetPathName().utf8_string();
    frame.RememberFolderOf(path);
    const std::string text = TraceReportText(m_Hops, m_Whois->GetValue().utf8_string(), false);
    if (SaveToolReport(path, text) == ToolReportSave::NotWritten)
        wxMessageBox("An error occurred when writing this file. Check to see that sufficient space is available "
                     "on the selected drive letter.",
                     APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, this);
}
