#include "CaptureOptionsPageWnd.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "CaptureBufferSize.h"

namespace {

// Control ids of the page.
enum {
    IDC_DISK_FRAME = 1003,
    IDC_UNIT = 1015,
    IDC_CIRCULAR = 1016,
    IDC_STOP_WHEN_FILLED = 1017,
    IDC_SINGLE_FILE = 1018,
    IDC_MULTIPLE_FILES = 1019,
    IDC_KEEP_LAST = 1020,
    IDC_KEEP_ALL = 1021,
    IDC_FILE_NAME = 1024,
    IDC_MULTIPLE_LIMIT = 1025,
    IDC_KEEP_COUNT = 1026,
    IDC_HEADERS_ONLY = 1028,
    IDC_BUFFER_SLIDER = 1029,
    IDC_SINGLE_LIMIT = 1031,
    IDC_BASE_NAME = 1032,
    IDC_SIZE_LABEL = 1040,
    IDC_SINGLE_LIMIT_SPIN = 1056,
    IDC_AMOUNT_SPIN = 1059,
    IDC_MULTIPLE_LIMIT_SPIN = 1060,
    IDC_AMOUNT = 1064,
    IDC_TO_DISK = 1066,
    IDC_KEEP_COUNT_SPIN = 1103,
    IDC_FILE_BROWSE = 1200,
    IDC_BASE_BROWSE = 1201,
};

constexpr const char* kCaptureFilesFilter = "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*";

int ControlOfField(CCaptureOptionsPageModel::Field field)
{
    switch (field) {
    case CCaptureOptionsPageModel::FIELD_BUFFER:
        return IDC_BUFFER_SLIDER;
    case CCaptureOptionsPageModel::FIELD_FILE_NAME:
        return IDC_FILE_NAME;
    case CCaptureOptionsPageModel::FIELD_SINGLE_LIMIT:
        return IDC_SINGLE_LIMIT;
    case CCaptureOptionsPageModel::FIELD_BASE_NAME:
        return IDC_BASE_NAME;
    case CCaptureOptionsPageModel::FIELD_AMOUNT:
        return IDC_AMOUNT;
    case CCaptureOptionsPageModel::FIELD_MULTIPLE_LIMIT:
        return IDC_MULTIPLE_LIMIT;
    case CCaptureOptionsPageModel::FIELD_KEEP_COUNT:
        return IDC_KEEP_COUNT;
    case CCaptureOptionsPageModel::FIELD_NONE:
        break;
    }
    return 0;
}

}  // namespace

CCaptureOptionsPageWnd::CCaptureOptionsPageWnd(wxWindow* parent, CCaptureFilterProfiles& store, bool captureExists)
    : CProfilePageWnd(parent), m_Model(store, static_cast<DWORD>(GetDefaultBufferSize()))
{
    m_Model.SetCaptureExists(captureExists);
    CreateBufferControls();
    CreateDiskControls();
}

void CCaptureOptionsPageWnd::CreateBufferControls()
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Capture Buffer");
    wxWindow* frame = box->GetStaticBox();
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    m_Circular = new wxRadioButton(frame, IDC_CIRCULAR, "&Circular", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_StopWhenFilled = new wxRadioButton(frame, IDC_STOP_WHEN_FILLED, "&Stop when filled");
    modes->Add(m_Circular, 0, wxRIGHT, FromDIP(16));
    modes->Add(m_StopWhenFilled, 0, wxRIGHT, FromDIP(16));
    m_HeadersOnly = new wxCheckBox(frame, IDC_HEADERS_ONLY, "Store &Packet Headers only");
    modes->Add(m_HeadersOnly);
    box->Add(modes, 0, wxALL, FromDIP(4));

    auto* size = new wxBoxSizer(wxHORIZONTAL);
    m_Smaller = new wxStaticText(frame, wxID_ANY, "Smaller");
    size->Add(m_Smaller, 0, wxALIGN_CENTER_VERTICAL);
    m_Slider = new wxSlider(frame, IDC_BUFFER_SLIDER, static_cast<int>(m_Model.GetSliderMinimum()),
                            static_cast<int>(m_Model.GetSliderMinimum()), static_cast<int>(m_Model.GetSliderMaximum()),
                            wxDefaultPosition, FromDIP(wxSize(260, -1)), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_Slider->SetLineSize(static_cast<int>(m_Model.GetSliderLineSize()));
    m_Slider->SetPageSize(static_cast<int>(m_Model.GetSliderLineSize()));
    if (m_Model.GetSliderTick() > 0)
        m_Slider->SetTickFreq(static_cast<int>(m_Model.GetSliderTick()));
    size->Add(m_Slider, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(4));
    m_Larger = new wxStaticText(frame, wxID_ANY, "Larger");
    size->Add(m_Larger, 0, wxALIGN_CENTER_VERTICAL);
    m_SizeLabel = new wxStaticText(frame, IDC_SIZE_LABEL, "(999,999,999 KB)");
    size->Add(m_SizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(8));
    box->Add(size, 0, wxEXPAND | wxALL, FromDIP(4));
    GetBodySizer()->Add(box, 0, wxEXPAND | wxBOTTOM, FromDIP(6));

    m_Circular->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_Model.SetMode(0);
        ApplyEnabling();
    });
    m_StopWhenFilled->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_Model.SetMode(1);
        ApplyEnabling();
    });
    m_Slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        m_Model.SetBufferKB(static_cast<DWORD>(m_Slider->GetValue()));
        ShowSize();
    });
}

wxSizer* CCaptureOptionsPageWnd::MakeBrowseRow(wxTextCtrl* edit, int buttonId, const char* title)
{
    wxWindow* frame = m_DiskFrame;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new wxButton(frame, buttonId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(2));
    m_DiskWindows.push_back(browse);
    browse->Bind(wxEVT_BUTTON, [this, edit, title](wxCommandEvent&) {
        const wxFileName current(edit->GetValue());
        wxFileDialog dialog(this, title, current.GetPath(), current.GetFullName(), kCaptureFilesFilter,
                            wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        wxFileName chosen(dialog.GetPath());
        // The dialog's default extension.
        if (!chosen.HasExt() && dialog.GetFilterIndex() == 0)
            chosen.SetExt("ZCF");
        edit->SetValue(chosen.GetFullPath());
    });
    return row;
}

void CCaptureOptionsPageWnd::CreateDiskControls()
{
    m_ToDisk = new wxCheckBox(this, IDC_TO_DISK, "Save capture to disk");
    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, IDC_DISK_FRAME, wxEmptyString), wxVERTICAL);
    m_DiskFrame = box->GetStaticBox();
    wxWindow* frame = m_DiskFrame;
    GetBodySizer()->Add(m_ToDisk, 0, wxBOTTOM, FromDIP(2));

    auto* grid = new wxFlexGridSizer(2, FromDIP(4), FromDIP(8));
    grid->AddGrowableCol(1, 1);
    const auto label = [&](const char* text) {
        auto* window = new wxStaticText(frame, wxID_ANY, text);
        m_DiskWindows.push_back(window);
        return window;
    };
    const auto spin = [&](int edit, int button, int digits, int minimum, int maximum) {
        m_Spins.push_back(std::make_unique<CSpinEdit>(frame, edit, button, digits, minimum, maximum));
        m_DiskWindows.push_back(m_Spins.back()->Edit());
        m_DiskWindows.push_back(m_Spins.back()->Spin());
        return m_Spins.back().get();
    };
    const auto limitRow = [&](CSpinEdit* edit) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label("Limit each file to"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
        row->Add(edit->MakeSizer(), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
        row->Add(label("megabytes"), 0, wxALIGN_CENTER_VERTICAL);
        return row;
    };

    m_Single = new wxRadioButton(frame, IDC_SINGLE_FILE, "As a &Single file", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
    m_DiskWindows.push_back(m_Single);
    grid->Add(m_Single, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    grid->Add(label("&Filename"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(16));
    m_FileName = new wxTextCtrl(frame, IDC_FILE_NAME);
    m_FileName->SetMaxLength(259);
    m_DiskWindows.push_back(m_FileName);
    grid->Add(MakeBrowseRow(m_FileName, IDC_FILE_BROWSE, "Output File"), 1, wxEXPAND);
    grid->AddSpacer(0);
    m_SingleLimit = spin(IDC_SINGLE_LIMIT, IDC_SINGLE_LIMIT_SPIN, 3, 1, 50);
    grid->Add(limitRow(m_SingleLimit));

    m_Multiple = new wxRadioButton(frame, IDC_MULTIPLE_FILES, "As &Multiple files");
    m_DiskWindows.push_back(m_Multiple);
    grid->Add(m_Multiple, 0, wxALIGN_CENTER_VERTICAL | wxTOP, FromDIP(6));
    grid->AddSpacer(0);
    grid->Add(label("&Base filename"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(16));
    m_BaseName = new wxTextCtrl(frame, IDC_BASE_NAME);
    m_BaseName->SetMaxLength(259);
    m_DiskWindows.push_back(m_BaseName);
    grid->Add(MakeBrowseRow(m_BaseName, IDC_BASE_BROWSE, "Base Filename"), 1, wxEXPAND);
    grid->AddSpacer(0);
    auto* every = new wxBoxSizer(wxHORIZONTAL);
    every->Add(label("&Create a new file every"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    m_Amount = spin(IDC_AMOUNT, IDC_AMOUNT_SPIN, 4, 1, 60);
    every->Add(m_Amount->MakeSizer(), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    m_Unit = new wxChoice(frame, IDC_UNIT);
    for (DWORD unit = 0; unit < NEW_FILE_UNITS; ++unit)
        m_Unit->Append(CCaptureOptionsPageModel::UnitRow(unit).Name);
    m_DiskWindows.push_back(m_Unit);
    every->Add(m_Unit, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(every);
    grid->AddSpacer(0);
    m_MultipleLimit = spin(IDC_MULTIPLE_LIMIT, IDC_MULTIPLE_LIMIT_SPIN, 3, 1, 50);
    grid->Add(limitRow(m_MultipleLimit));
    grid->AddSpacer(0);
    auto* keep = new wxBoxSizer(wxHORIZONTAL);
    m_KeepLast = new wxRadioButton(frame, IDC_KEEP_LAST, "Keep the last", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_DiskWindows.push_back(m_KeepLast);
    keep->Add(m_KeepLast, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    m_KeepCount = spin(IDC_KEEP_COUNT, IDC_KEEP_COUNT_SPIN, 3, 1, 50);
    keep->Add(m_KeepCount->MakeSizer(), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    keep->Add(label("files"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(16));
    m_KeepAll = new wxRadioButton(frame, IDC_KEEP_ALL, "Keep all files");
    m_DiskWindows.push_back(m_KeepAll);
    keep->Add(m_KeepAll, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(keep);
    box->Add(grid, 0, wxEXPAND | wxALL, FromDIP(4));
    GetBodySizer()->Add(box, 0, wxEXPAND);

    m_ToDisk->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_Model.SetCaptureToDisk(m_ToDisk->GetValue());
        ApplyEnabling();
    });
    m_Unit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_Model.Amount = m_Amount->GetText();
        m_Model.SelectUnit(static_cast<DWORD>(m_Unit->GetSelection()));
        m_Amount->SetText(m_Model.Amount);
        m_Amount->SetRange(m_Model.GetAmountMinimum(), m_Model.GetAmountMaximum());
    });
}

void CCaptureOptionsPageWnd::ShowSize()
{
    m_SizeLabel->SetLabel(wxString::FromUTF8(m_Model.GetSizeLabel()));
}

void CCaptureOptionsPageWnd::ApplyEnabling()
{
    const bool options = m_Model.AreOptionsEnabled();
    for (wxWindow* window : {static_cast<wxWindow*>(m_Circular), static_cast<wxWindow*>(m_StopWhenFilled),
                             static_cast<wxWindow*>(m_Slider), static_cast<wxWindow*>(m_ToDisk)})
        window->Enable(options);
    m_HeadersOnly->Enable(m_Model.IsHeadersOnlyEnabled());
    const bool disk = m_Model.AreDiskOptionsEnabled();
    for (wxWindow* window : m_DiskWindows)
        window->Enable(disk);
}

void CCaptureOptionsPageWnd::ControlsFromModel()
{
    m_Slider->SetValue(static_cast<int>(m_Model.GetBufferKB()));
    ShowSize();
    (m_Model.GetMode() == 0 ? m_Circular : m_StopWhenFilled)->SetValue(true);
    m_HeadersOnly->SetValue(m_Model.GetHeadersOnly());
    m_ToDisk->SetValue(m_Model.GetCaptureToDisk());
    (m_Model.GetMultipleFiles() ? m_Multiple : m_Single)->SetValue(true);
    m_FileName->ChangeValue(wxString::FromUTF8(m_Model.FileName));
    m_BaseName->ChangeValue(wxString::FromUTF8(m_Model.BaseFileName));
    m_SingleLimit->SetText(m_Model.SingleLimit);
    m_Unit->SetSelection(static_cast<int>(m_Model.GetUnit()));
    m_Amount->SetRange(m_Model.GetAmountMinimum(), m_Model.GetAmountMaximum());
    m_Amount->SetText(m_Model.Amount);
    m_MultipleLimit->SetText(m_Model.MultipleLimit);
    (m_Model.GetKeepAll() ? m_KeepAll : m_KeepLast)->SetValue(true);
    m_KeepCount->SetText(m_Model.KeepCount);
    ApplyEnabling();
}

void CCaptureOptionsPageWnd::ModelFromControls()
{
    m_Model.SetBufferKB(static_cast<DWORD>(m_Slider->GetValue()));
    m_Model.SetMode(m_StopWhenFilled->GetValue() ? 1 : 0);
    m_Model.SetHeadersOnly(m_HeadersOnly->GetValue());
    m_Model.SetCaptureToDisk(m_ToDisk->GetValue());
    m_Model.SetMultipleFiles(m_Multiple->GetValue());
    m_Model.SetKeepAll(m_KeepAll->GetValue());
    m_Model.FileName = m_FileName->GetValue().utf8_string();
    m_Model.BaseFileName = m_BaseName->GetValue().utf8_string();
    m_Model.SingleLimit = m_SingleLimit->GetText();
    m_Model.Amount = m_Amount->GetText();
    m_Model.MultipleLimit = m_MultipleLimit->GetText();
    m_Model.KeepCount = m_KeepCount->GetText();
}

bool CCaptureOptionsPageWnd::ValidateControls(PAGE_MESSAGE* refusal)
{
    if (m_Model.Validate([](ULONGLONG bytes) { return FitBufferToMemory(bytes); }))
        return true;
    // A buffer cut down to the memory moved the slider.
    m_Slider->SetValue(static_cast<int>(m_Model.GetBufferKB()));
    ShowSize();
    refusal->Id = m_Model.GetMessageId();
    refusal->Text = m_Model.GetMessage();
    refusal->Control = ControlOfField(m_Model.GetFocus());
    return false;
}
