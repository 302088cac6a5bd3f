#include "PingDialog.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/valtext.h>

#include "AddressLookup.h"
#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "FileDialogEx.h"
#include "IcmpProber.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "ToolReportFile.h"
#include "ViewServices.h"
#include "WindowHelp.h"
#include "WindowText.h"

namespace {

enum { kSent, kReceived, kLost, kMinimum, kAverage, kMaximum };

DWORD BoxNumber(const wxTextCtrl* box)
{
    return static_cast<DWORD>(std::strtoul(box->GetValue().utf8_string().c_str(), nullptr, 10));
}

}  // namespace

class CPingDialog::RequestListCtrl : public wxListCtrl {
public:
    RequestListCtrl(wxWindow* parent, const CPingRows& rows)
        : wxListCtrl(parent, 1013, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES),
          m_Rows(rows)
    {
    }
    wxString OnGetItemText(long item, long column) const override
    {
        if (item < 0 || static_cast<size_t>(item) >= m_Rows.Size())
            return wxString();
        const PING_ROW& row = m_Rows[static_cast<size_t>(item)];
        return column == 0 ? wxString::Format("%d", row.Sequence + 1) : WindowText(row.Message);
    }

private:
    const CPingRows& m_Rows;
};

class CPingDialog::Sink : public IPingSink {
public:
    explicit Sink(CPingDialog* dialog) : m_Dialog(dialog) {}
    void OnRequest(const PING_ROW& row, const PING_STATISTICS& statistics) override
    {
        m_Dialog->CallAfter([d = m_Dialog, row, statistics] { d->OnRequest(row, statistics); });
    }
    void OnError(const std::string& message) override
    {
        m_Dialog->CallAfter([d = m_Dialog, message] {
            wxMessageBox(wxString::FromUTF8(message), APPLICATION_TITLE, wxOK, d);
        });
    }

private:
    CPingDialog* m_Dialog;
};

CPingDialog::CPingDialog(wxWindow* parent, const TOOL_SERVICES& services)
    : wxDialog(parent, wxID_ANY, "Ping Remote Host", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Services(services), m_Sink(std::make_unique<Sink>(this))
{
    SetWindowHelpContext(this, 36);
    if (m_Services.Store != nullptr)
        m_History.Load(*m_Services.Store);
    const APP_SETTINGS& settings = *m_Services.Settings;

    m_Address = new wxComboBox(this, 1005, "", wxDefaultPosition, wxSize(FromDIP(260), -1));
    for (const std::string& item : m_History.Items())
        m_Address->Append(wxString::FromUTF8(item));
    m_Address->SetMaxLength(ADDRESS_HISTORY_TEXT_LIMIT);
    m_Address->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { CallAfter([this] { OnStart(); }); });
    m_Start = new wxButton(this, wxID_OK, "Start");
    m_Start->SetDefault();
    m_Start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); });
    m_Close = new wxButton(this, wxID_CANCEL, "Close");
    m_Close->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        StoreSettings();
        event.Skip();
    });
    m_Copy = new wxButton(this, 1006, "Copy");
    m_Copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Copy(); });
    m_SaveAs = new wxButton(this, 1009, "Save As...");
    m_SaveAs->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAs(); });

    m_List = new RequestListCtrl(this, m_Rows);
    m_List->AppendColumn("#", wxLIST_FORMAT_RIGHT, 5 * GetCharWidth() + FromDIP(8));
    m_List->AppendColumn("Message", wxLIST_FORMAT_LEFT, FromDIP(330));
    m_List->SetMinSize(FromDIP(wxSize(400, 260)));

    const auto numberBox = [this](int id, DWORD value, int digits) {
        auto* box = new wxTextCtrl(this, id, wxString::Format("%u", value), wxDefaultPosition,
                                   wxSize(FromDIP(64), -1), 0, wxTextValidator(wxFILTER_DIGITS));
        box->SetMaxLength(digits);
        return box;
    };
    m_Size = numberBox(1024, settings.PingSize, 4);
    m_Ttl = numberBox(1031, settings.PingTTL, 3);
    m_Count = numberBox(1032, settings.PingCount, 3);
    m_Infinite = new wxCheckBox(this, 1028, "&Infinite");
    m_Infinite->SetValue(settings.InfinitePings != 0);
    m_Count->Enable(!m_Infinite->GetValue());
    m_Infinite->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_Count->Enable(!m_Infinite->GetValue()); });

    auto* options = new wxFlexGridSizer(3, FromDIP(6), FromDIP(6));
    options->Add(new wxStaticText(this, wxID_ANY, "Packet &Size (in bytes)"), 0, wxALIGN_CENTER_VERTICAL);
    options->Add(m_Size);
    options->AddSpacer(0);
    options->Add(new wxStaticText(this, wxID_ANY, "Time to &Live (TTL)"), 0, wxALIGN_CENTER_VERTICAL);
    options->Add(m_Ttl);
    options->AddSpacer(0);
    options->Add(new wxStaticText(this, wxID_ANY, "&Number of pings"), 0, wxALIGN_CENTER_VERTICAL);
    options->Add(m_Count);
    options->Add(m_Infinite, 0, wxALIGN_CENTER_VERTICAL);

    const auto figures = [this](const char* title, const char* const labels[3], int first) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, title);
        auto* grid = new wxFlexGridSizer(2, FromDIP(4), FromDIP(12));
        wxFont bold = GetFont().Bold();
        for (int i = 0; i < 3; ++i) {
            grid->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, labels[i]));
            m_Values[first + i] = new wxStaticText(group->GetStaticBox(), wxID_ANY, "", wxDefaultPosition,
                                                   wxSize(FromDIP(90), -1), wxST_NO_AUTORESIZE);
            m_Values[first + i]->SetFont(bold);
            grid->Add(m_Values[first + i]);
        }
        group->Add(grid, 0, wxALL, FromDIP(4));
        return group;
    };
    static const char* const kCounts[3] = {"Sent:", "Received:", "Lost:"};
    static const char* const kTimes[3] = {"Minimum:", "Average:", "Maximum:"};

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&Address"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    top->Add(m_Address, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    top->Add(m_Start, 0, wxRIGHT, FromDIP(4));
    top->Add(m_Copy, 0, wxRIGHT, FromDIP(4));
    top->Add(m_SaveAs, 0);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(options, 0, wxBOTTOM, FromDIP(8));
    side->Add(figures("Ping Statistics", kCounts, kSent), 0, wxEXPAND | wxBOTTOM, FromDIP(8));
    side->Add(figures("Round Trip Times (in milliseconds)", kTimes, kMinimum), 0, wxEXPAND | wxBOTTOM, FromDIP(8));
    side->AddStretchSpacer();
    side->Add(m_Close, 0, wxALIGN_RIGHT);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(m_List, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    middle->Add(side, 0, wxEXPAND);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 0, wxEXPAND | wxALL, FromDIP(8));
    main->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizerAndFit(main);
    CentreOnParent();
    m_Address->SetFocus();
}

CPingDialog::~CPingDialog()
{
    StopWorker();
}

void CPingDialog::SetTargetAddress(const BYTE* address)
{
    char name[81] = "";
    if (m_Services.Names != nullptr && m_Services.Names->LookupAddressName(0x0800, address, name, 80) && name[0] != '\0')
        m_Address->SetValue(wxString::FromUTF8(name));
    else
        m_Address->SetValue(wxString::FromUTF8(DottedText(address)));
}

void CPingDialog::StopWorker()
{
    m_Stop = true;
    if (m_Worker.joinable())
        m_Worker.join();
    m_Stop = false;
}

void CPingDialog::SetRunning(bool running)
{
    m_Running = running;
    m_Start->SetLabel(running ? "Stop" : "Start");
    m_Address->Enable(!running);
    m_Size->Enable(!running);
    m_Ttl->Enable(!running);
    m_Count->Enable(!running && !m_Infinite->GetValue());
    m_Infinite->Enable(!running);
    m_Copy->Enable(!running);
    m_SaveAs->Enable(!running);
    m_Close->Enable(!running);
}

void CPingDialog::OnStart()
{
    if (m_Running) {
        StopWorker();
        SetRunning(false);
        m_Address->SetFocus();
        return;
    }
    int size = 0;
    int ttl = 0;
    int count = 0;
    const std::string message = CheckPingSettings(m_Size->GetValue().utf8_string(), m_Ttl->GetValue().utf8_string(),
                                                  m_Count->GetValue().utf8_string(), m_Infinite->GetValue(), &size,
                                                  &ttl, &count);
    if (!message.empty()) {
        wxMessageBox(wxString::FromUTF8(message), APPLICATION_TITLE, wxOK | wxICON_WARNING, this);
        return;
    }
    StopWorker();
    std::string host = m_Address->GetValue().utf8_string();
    const size_t first = host.find_first_not_of(" \t");
    host = first == std::string::npos ? "" : host.substr(first, host.find_last_not_of(" \t") - first + 1);
    host = host.substr(0, ADDRESS_HISTORY_TEXT_LIMIT);
    m_Address->SetValue(wxString::FromUTF8(host));
    m_Rows.Clear();
    m_List->SetItemCount(0);
    m_List->Refresh();
    m_Statistics = PING_STATISTICS();
    for (wxStaticText* value : m_Values)
        value->SetLabel("");
    m_History.Add(host);
    if (m_Services.Store != nullptr)
        m_History.Save(*m_Services.Store);
    m_Address->Clear();
    for (const std::string& item : m_History.Items())
        m_Address->Append(wxString::FromUTF8(item));
    m_Address->SetValue(wxString::FromUTF8(host));
    SetRunning(true);
    const int pause = m_ReplyPauseMs;
    m_Worker = std::thread([this, host, size, ttl, count, pause] {
        pthread_setname_np(pthread_self(), "ping");
        CIcmpProber prober;
        std::string error;
        const bool opened = prober.Open(&error);
        PING_SERVICES services;
        services.Prober = opened ? &prober : nullptr;
        services.NoProberMessage = error;
        services.ResolveTarget = ResolveTargetAddress;
        services.IgnoreToolTraffic = m_Services.IgnoreToolTraffic;
        services.ReplyPauseMs = pause;
        CPingSeries series(services, *m_Sink, m_Stop);
        series.Run(host, size, ttl, count);
        CallAfter([this] {
            if (m_Worker.joinable())
                m_Worker.join();
            if (m_Running) {
                SetRunning(false);
                m_Address->SetFocus();
            }
        });
    });
}

void CPingDialog::OnRequest(const PING_ROW& row, const PING_STATISTICS& statistics)
{
    m_Rows.Add(row);
    m_Statistics = statistics;
    const long count = static_cast<long>(m_Rows.Size());
    m_List->SetItemCount(count);
    m_List->RefreshItems(0, count - 1);
    m_List->SetItemState(count - 1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_List->EnsureVisible(count - 1);
    ShowStatistics();
}

void CPingDialog::ShowStatistics()
{
    const PING_STATISTICS& s = m_Statistics;
    const int32_t values[6] = {s.Sent, s.Received, s.Lost, s.Minimum, s.Average, s.Maximum};
    for (int i = 0; i < 6; ++i) {
        char text[LOCALE_TEXT_SIZE] = "";
        if (m_Services.Formatter != nullptr)
            m_Services.Formatter->FormatLong(values[i], sizeof text, text, NUMBER_STYLE_FULL);
        else
            std::snprintf(text, sizeof text, "%d", values[i]);
        std::string shown = text;
        if (i >= kMinimum)
            shown += " ms";
        m_Values[i]->SetLabel(wxString::FromUTF8(shown));
    }
}

void CPingDialog::Copy()
{
    wxClipboardLocker lock;
    if (!!lock)
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(m_Rows.Text())));
}

void CPingDialog::SaveAs()
{
    if (m_Rows.Size() == 0)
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
    const std::string text = m_Rows.Text();
    if (SaveToolReport(path, text) == ToolReportSave::NotWritten)
        wxMessageBox("An error occurred when writing this file. Check to see that sufficient space is available "
                     "on the selected drive letter.",
                     APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, this);
}

void CPingDialog::StoreSettings()
{
    APP_SETTINGS& settings = *m_Services.Settings;
    settings.PingSize = BoxNumber(m_Size);
    settings.PingTTL = BoxNumber(m_Ttl);
    settings.PingCount = BoxNumber(m_Count);
    settings.InfinitePings = m_Infinite->GetValue() ? 1 : 0;
}
