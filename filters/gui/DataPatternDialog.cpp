#include "DataPatternDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "CommandIds.h"
#include "HexEditBase.h"
#include "PageMessageBox.h"
#include "WindowHelp.h"

namespace {

enum {
    IDC_START = 1005,
    IDC_BYTE_LOGIC = 1015,
    IDC_KIND_HEX = 1016,
    IDC_KIND_STRING = 1017,
    IDC_KIND_VALUE = 1018,
    IDC_NETWORK_ORDER = 1028,
    IDC_OFFSET_SPIN = 1056,
    IDC_VALUE_TYPE = 1057,
    IDC_VALUE_LOGIC = 1058,
    IDC_HEX_SIZE_SPIN = 1059,
};

wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString array;
    for (const char* text : texts)
        array.Add(text);
    return array;
}

int Selection(DWORD value, unsigned count)
{
    return value < count ? static_cast<int>(value) : 0;
}

}  // namespace

CDataPatternDialog::CDataPatternDialog(wxWindow* parent, const DATA_PATTERN* pattern)
    : wxDialog(parent, wxID_ANY, "Data Pattern")
{
    SetWindowHelpContext(this, 4);
    if (pattern != nullptr)
        m_Editor.Begin(*pattern);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxFlexGridSizer(2, 6, 8);
    head->AddGrowableCol(1, 1);
    head->Add(new wxStaticText(this, wxID_ANY, "Description"), 0, wxALIGN_CENTER_VERTICAL);
    m_Description = new wxTextCtrl(this, IDC_PATTERN_DESCRIPTION);
    m_Description->SetMaxLength(PATTERN_DESCRIPTION_MAX);
    head->Add(m_Description, 1, wxEXPAND);
    head->Add(new wxStaticText(this, wxID_ANY, "Start from"), 0, wxALIGN_CENTER_VERTICAL);
    m_Start = new wxChoice(this, IDC_START, wxDefaultPosition, wxDefaultSize,
                           Texts({"(start of packet)", "IP Header", "IPX Header", "LLC Header", "NetBIOS Header",
                                  "SMB Header", "TCP Header", "UDP Header", "User Data"}));
    head->Add(m_Start, 0);
    head->Add(new wxStaticText(this, wxID_ANY, "Relative offset in bytes"), 0, wxALIGN_CENTER_VERTICAL);
    auto* offsetRow = new wxBoxSizer(wxHORIZONTAL);
    m_Offset = new wxTextCtrl(this, IDC_PATTERN_OFFSET, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(60, -1)), 0,
                              wxTextValidator(wxFILTER_DIGITS));
    m_Offset->SetMaxLength(4);
    m_OffsetSpin = new wxSpinButton(this, IDC_OFFSET_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_OffsetSpin->SetRange(0, PATTERN_OFFSET_MAX);
    offsetRow->Add(m_Offset, 0, wxALIGN_CENTER_VERTICAL);
    offsetRow->Add(m_OffsetSpin, 0, wxALIGN_CENTER_VERTICAL);
    head->Add(offsetRow, 0);
    top->Add(head, 0, wxEXPAND | wxALL, 10);

    // Hex bytes.
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    m_Kind[PATTERN_HEX] = new wxRadioButton(this, IDC_KIND_HEX, "Hex", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_Kind[PATTERN_STRING] = new wxRadioButton(this, IDC_KIND_STRING, "String");
    m_Kind[PATTERN_VALUE] = new wxRadioButton(this, IDC_KIND_VALUE, "Value");
    for (wxRadioButton* kind : m_Kind)
        kinds->Add(kind, 0, wxRIGHT, 12);
    top->Add(kinds, 0, wxLEFT | wxRIGHT, 10);

    auto* hex = new wxBoxSizer(wxVERTICAL);
    m_Hex = new CHexEditBase(this, IDC_PATTERN_HEX_EDITOR, {ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL}, wxDefaultPosition,
                             FromDIP(wxSize(420, 90)));
    m_Hex->SetAddressDigits(4, false);
    m_Hex->SetShowAddress(true, false);
    m_Hex->SetShowAscii(true, false);
    m_Hex->SetBytesPerRow(8, true);
    hex->Add(m_Hex, 1, wxEXPAND);
    hex->Add(new wxStaticText(this, wxID_ANY, "Hex data specified as a combination of 0-9 and A-F, i.e. FF980"), 0,
             wxTOP, 4);
    auto* hexRow = new wxBoxSizer(wxHORIZONTAL);
    hexRow->Add(new wxStaticText(this, wxID_ANY, "Hex Size (bytes)"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_HexSize = new wxTextCtrl(this, IDC_PATTERN_HEX_SIZE, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(50, -1)),
                               0, wxTextValidator(wxFILTER_DIGITS));
    m_HexSize->SetMaxLength(2);
    m_HexSizeSpin = new wxSpinButton(this, IDC_HEX_SIZE_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_HexSizeSpin->SetRange(1, MAX_PATTERN_BYTES);
    hexRow->Add(m_HexSize, 0, wxALIGN_CENTER_VERTICAL);
    hexRow->Add(m_HexSizeSpin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    hexRow->Add(new wxStaticText(this, wxID_ANY, "Logic"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_ByteLogic = new wxChoice(this, IDC_BYTE_LOGIC, wxDefaultPosition, wxDefaultSize, Texts({"Equal", "Not Equal"}));
    hexRow->Add(m_ByteLogic, 0, wxALIGN_CENTER_VERTICAL);
    hex->Add(hexRow, 0, wxTOP, 6);
    auto* stringRow = new wxBoxSizer(wxHORIZONTAL);
    stringRow->Add(new wxStaticText(this, wxID_ANY, "String"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_String = new wxTextCtrl(this, IDC_PATTERN_STRING);
    m_String->SetMaxLength(MAX_PATTERN_BYTES);
    stringRow->Add(m_String, 1, wxALIGN_CENTER_VERTICAL);
    hex->Add(stringRow, 0, wxEXPAND | wxTOP, 6);
    top->Add(hex, 1, wxEXPAND | wxALL, 10);

    auto* value = new wxStaticBoxSizer(wxVERTICAL, this, "Value");
    wxWindow* valueBox = value->GetStaticBox();
    auto* valueGrid = new wxFlexGridSizer(4, 6, 8);
    valueGrid->Add(new wxStaticText(valueBox, wxID_ANY, "Value"), 0, wxALIGN_CENTER_VERTICAL);
    m_Value = new wxTextCtrl(valueBox, IDC_PATTERN_VALUE, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(100, -1)));
    m_Value->SetMaxLength(PATTERN_VALUE_TEXT_MAX);
    valueGrid->Add(m_Value, 0);
    valueGrid->Add(new wxStaticText(valueBox, wxID_ANY, "Data type"), 0, wxALIGN_CENTER_VERTICAL);
    m_ValueType = new wxChoice(valueBox, IDC_VALUE_TYPE, wxDefaultPosition, wxDefaultSize,
                               Texts({"Numeric (8 bits)", "Numeric (16 bits)", "Numeric (32 bits)",
                                      "Hexidecimal (8 bits)", "Hexidecimal (16 bits)", "Hexidecimal (32 bits)"}));
    valueGrid->Add(m_ValueType, 0);
    valueGrid->Add(new wxStaticText(valueBox, wxID_ANY, "Logic"), 0, wxALIGN_CENTER_VERTICAL);
    m_ValueLogic = new wxChoice(valueBox, IDC_VALUE_LOGIC, wxDefaultPosition, wxDefaultSize,
                                Texts({"Equal", "Not Equal", "Greater Than", "Less Than", "Mask (TRUE)", "Mask (FALSE)"}));
    valueGrid->Add(m_ValueLogic, 0);
    valueGrid->AddSpacer(0);
    valueGrid->AddSpacer(0);
    value->Add(valueGrid, 0, wxALL, 4);
    m_NetworkOrder = new wxCheckBox(valueBox, IDC_NETWORK_ORDER, "Compare using network byte order");
    value->Add(m_NetworkOrder, 0, wxALL, 4);
    top->Add(value, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    ControlsFromEditor();
    CentreOnParent();

    for (DWORD kind = PATTERN_HEX; kind <= PATTERN_VALUE; ++kind)
        m_Kind[kind]->Bind(wxEVT_RADIOBUTTON, [this, kind](wxCommandEvent&) { OnKind(kind); });
    m_OffsetSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { m_Offset->SetValue(wxString::Format("%d", event.GetPosition())); });
    m_HexSizeSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { m_HexSize->SetValue(wxString::Format("%d", event.GetPosition())); });
    m_HexSize->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnHexSize(); });
    m_Hex->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_Updating)
            return;
        std::vector<BYTE> bytes(m_Editor.GetHexBytes().size());
        m_Hex->GetData(bytes.data(), static_cast<UINT>(bytes.size()));
        m_Editor.SetHexBytes(std::move(bytes));
    });
    Bind(wxEVT_BUTTON, &CDataPatternDialog::OnOk, this, wxID_OK);
}

void CDataPatternDialog::ControlsFromEditor()
{
    m_Updating = true;
    m_Description->ChangeValue(wxString::FromUTF8(m_Editor.GetDescription()));
    m_Start->SetSelection(Selection(m_Editor.GetStartFrom(), m_Start->GetCount()));
    m_Offset->ChangeValue(wxString::FromUTF8(m_Editor.GetOffsetText()));
    m_OffsetSpin->SetValue(std::atoi(m_Editor.GetOffsetText().c_str()));
    m_Kind[m_Editor.GetKind() <= PATTERN_VALUE ? m_Editor.GetKind() : PATTERN_HEX]->SetValue(true);
    const std::vector<BYTE>& bytes = m_Editor.GetHexBytes();
    m_Hex->SetData(bytes.data(), static_cast<UINT>(bytes.size()));
    m_HexSize->ChangeValue(wxString::FromUTF8(m_Editor.GetHexSizeText()));
    m_HexSizeSpin->SetValue(std::atoi(m_Editor.GetHexSizeText().c_str()));
    m_ByteLogic->SetSelection(Selection(m_Editor.GetByteLogic(), m_ByteLogic->GetCount()));
    m_String->ChangeValue(wxString::FromUTF8(m_Editor.GetStringText()));
    m_Value->ChangeValue(wxString::FromUTF8(m_Editor.GetValueText()));
    m_ValueType->SetSelection(Selection(m_Editor.GetValueType(), m_ValueType->GetCount()));
    m_ValueLogic->SetSelection(Selection(m_Editor.GetValueLogic(), m_ValueLogic->GetCount()));
    m_NetworkOrder->SetValue(m_Editor.IsNetworkOrder());
    EnableByKind();
    m_Updating = false;
}

void CDataPatternDialog::EnableByKind()
{
    m_Hex->Enable(m_Editor.AreHexControlsEnabled());
    m_HexSize->Enable(m_Editor.AreHexControlsEnabled());
    m_HexSizeSpin->Enable(m_Editor.AreHexControlsEnabled());
    m_String->Enable(m_Editor.AreStringControlsEnabled());
    m_ByteLogic->Enable(m_Editor.IsByteLogicEnabled());
    for (wxWindow* control : {static_cast<wxWindow*>(m_Value), static_cast<wxWindow*>(m_ValueType),
                              static_cast<wxWindow*>(m_ValueLogic), static_cast<wxWindow*>(m_NetworkOrder)})
        control->Enable(m_Editor.AreValueControlsEnabled());
}

void CDataPatternDialog::OnKind(DWORD kind)
{
    m_Editor.SetKind(kind);
    EnableByKind();
}

void CDataPatternDialog::OnHexSize()
{
    if (m_Updating)
        return;
    m_Editor.SetHexSizeText(m_HexSize->GetValue().utf8_string());
    const std::vector<BYTE>& bytes = m_Editor.GetHexBytes();
    m_Updating = true;
    m_Hex->SetData(bytes.data(), static_cast<UINT>(bytes.size()));
    m_Updating = false;
}

void CDataPatternDialog::ModelFromControls()
{
    m_Editor.SetDescription(m_Description->GetValue().utf8_string());
    m_Editor.SetStartFrom(static_cast<DWORD>(std::max(0, m_Start->GetSelection())));
    m_Editor.SetOffsetText(m_Offset->GetValue().utf8_string());
    m_Editor.SetByteLogic(static_cast<DWORD>(std::max(0, m_ByteLogic->GetSelection())));
    m_Editor.SetStringText(m_String->GetValue().utf8_string());
    m_Editor.SetValueText(m_Value->GetValue().utf8_string());
    m_Editor.SetValueType(static_cast<DWORD>(std::max(0, m_ValueType->GetSelection())));
    m_Editor.SetValueLogic(static_cast<DWORD>(std::max(0, m_ValueLogic->GetSelection())));
    m_Editor.SetNetworkOrder(m_NetworkOrder->GetValue());
}

bool CDataPatternDialog::Accept()
{
    ModelFromControls();
    PAGE_MESSAGE message;
    if (!m_Editor.Accept(&message)) {
        ShowPageMessage(this, message);
        return false;
    }
    return true;
}

void CDataPatternDialog::OnOk(wxCommandEvent&)
{
    if (Accept())
        EndModal(wxID_OK);
}
