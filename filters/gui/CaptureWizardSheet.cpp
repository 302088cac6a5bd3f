#include "CaptureWizardSheet.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "AddressNodeGrid.h"
#include "ApplicationInfo.h"
#include "CaptureBufferSize.h"
#include "CheckOptionTreeCtrl.h"
#include "HistoryCombo.h"
#include "NetworkNamePicker.h"
#include "NetworkNames.h"
#include "PacketFiltersPageModel.h"
#include "PageMessageBox.h"
#include "PortDefinitions.h"
#include "ProtocolStyles.h"
#include "WindowHelp.h"

namespace {

enum {
    IDC_FRAME = 1003,
    IDC_PROTOCOL = 1005,
    IDC_CIRCULAR = 1016,
    IDC_STOP_WHEN_FILLED = 1017,
    IDC_PORT_SWITCH = 1028,
    IDC_ADDRESS_SWITCH = 1061,
    IDC_DIRECTION = 1005,
    IDC_ADDRESS_RULE = 1063,
    IDC_SIZES_TREE = 1014,
};
constexpr int IDC_PORT_TYPE[4] = {1015, 1057, 1058, 1059};

wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString array;
    for (const char* text : texts)
        array.Add(text);
    return array;
}

wxBitmap GroupImage()
{
    return wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16));
}

}  // namespace

// ---- the sheet -----------------------------------------------------------------------------------

CCaptureWizardSheet::CCaptureWizardSheet(wxWindow* parent, const CAPTURE_WIZARD_SETTINGS& settings,
                                         DWORD defaultBufferKB, const VIEW_SERVICES& services)
    : wxWizard(parent, wxID_ANY, APPLICATION_TITLE),
      m_Model(settings, defaultBufferKB),
      m_Services(services),
      m_Fit([](ULONGLONG bytes) { return FitBufferToMemory(bytes); })
{
    SetWindowHelpContext(this, 39);
    m_Steps[WIZARD_PROTOCOLS] = new CCaptureProtocolsPage(this);
    m_Steps[WIZARD_PORTS] = new CCapturePortsPage(this);
    m_Steps[WIZARD_ADDRESSES] = new CCaptureAddressesPage(this);
    m_Steps[WIZARD_SIZES] = new CCaptureSizesPage(this);
    m_Steps[WIZARD_PROTOCOLS]->Chain(m_Steps[WIZARD_PORTS]).Chain(m_Steps[WIZARD_ADDRESSES]).Chain(m_Steps[WIZARD_SIZES]);
    // Every step is shown in the size of the largest one.
    wxSize largest;
    for (wxWizardPageSimple* step : m_Steps)
        largest.IncTo(step->GetBestSize());
    SetPageSize(largest);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CCaptureWizardSheet::OnPageChanging, this);
}

CCaptureWizardSheet::~CCaptureWizardSheet() = default;

bool CCaptureWizardSheet::Run()
{
    return RunWizard(m_Steps[WIZARD_PROTOCOLS]);
}

// Going on (Next, Finish) runs the step's checks; Back leaves it as it is.
void CCaptureWizardSheet::OnPageChanging(wxWizardEvent& event)
{
    if (!event.GetDirection())
        return;
    auto* page = dynamic_cast<CCaptureWizardPage*>(event.GetPage());
    if (page != nullptr && !page->Leave())
        event.Veto();
}

CCaptureWizardPage::CCaptureWizardPage(CCaptureWizardSheet* sheet, const char* heading)
    : wxWizardPageSimple(sheet), m_Sheet(sheet), m_Body(new wxBoxSizer(wxVERTICAL))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(this, wxID_ANY, CAPTURE_WIZARD_CAPTION);
    title->SetFont(title->GetFont().Bold().Larger());
    top->Add(title, 0, wxBOTTOM, 4);
    top->Add(new wxStaticText(this, wxID_ANY, heading), 0, wxBOTTOM, 8);
    top->Add(m_Body, 1, wxEXPAND);
    SetSizer(top);
}

bool CCaptureWizardPage::Refuse(const PAGE_MESSAGE& message)
{
    ShowPageMessage(this, message);
    return false;
}

// ---- protocols -----------------------------------------------------------------------------------

CCaptureProtocolsPage::CCaptureProtocolsPage(CCaptureWizardSheet* sheet)
    : CCaptureWizardPage(sheet, "Select one or more IPv4 or IPv6 protocols to include in your capture:")
{
    CCheckOptionTree& tree = Model().ProtocolTree();
    m_Tree = new CCheckOptionTreeCtrl(this, IDC_WIZARD_PROTOCOL_TREE, tree, GroupImage());
    m_Tree->SetMinSize(FromDIP(wxSize(420, 300)));
    if (const CProtocolStyles* styles = sheet->Services().Styles) {
        const auto live = styles->GetStyles();
        for (int index = 0; index < tree.GetCount(); ++index)
            m_Tree->SetItemColor(index, live[static_cast<size_t>(WIZARD_FIRST_PROTOCOL_ROW + tree.GetItem(index).Row)].Colour);
    }
    Body()->Add(m_Tree, 1, wxEXPAND);
}

bool CCaptureProtocolsPage::Leave()
{
    PAGE_MESSAGE message;
    return Model().LeaveProtocols(&message) || Refuse(message);
}

// ---- ports ---------------------------------------------------------------------------------------

CCapturePortsPage::CCapturePortsPage(CCaptureWizardSheet* sheet)
    : CCaptureWizardPage(sheet, "Select the TCP or UDP ports to include in your capture:")
{
    std::vector<PORT_DEFINITION> definitions;
    if (sheet->Services().Ports != nullptr)
        sheet->Services().Ports->GetSortedRecords(&definitions);
    CPortRuleEditor& editor = Model().Ports();
    editor.SetDefinitions(std::move(definitions));
    editor.Begin(Model().GetSettings().PortRule);

    m_Switch = new wxCheckBox(this, IDC_PORT_SWITCH, "&Specify Port number(s)");
    Body()->Add(m_Switch, 0, wxBOTTOM, 6);
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, "Ports");
    wxWindow* box = frame->GetStaticBox();
    box->SetId(IDC_FRAME);
    auto* protocolRow = new wxBoxSizer(wxHORIZONTAL);
    protocolRow->Add(new wxStaticText(box, wxID_ANY, "Protocol"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    wxArrayString protocols;
    for (int row = 0; row < editor.GetProtocolRows(); ++row)
        protocols.Add(wxString::FromUTF8(editor.GetProtocolText(row)));
    m_Protocol = new wxChoice(box, IDC_PROTOCOL, wxDefaultPosition, wxDefaultSize, protocols);
    protocolRow->Add(m_Protocol, 1);
    frame->Add(protocolRow, 0, wxEXPAND | wxALL, 6);
    auto* grid = new wxFlexGridSizer(4, 6, 8);
    for (int port = 0; port < 4; ++port) {
        grid->Add(new wxStaticText(box, wxID_ANY, "Number"), 0, wxALIGN_CENTER_VERTICAL);
        m_Number[port] = new wxTextCtrl(box, IDC_PORT_NUMBER[port], wxEmptyString, wxDefaultPosition,
                                        wxSize(FromDIP(70), -1), 0, wxTextValidator(wxFILTER_DIGITS));
        m_Number[port]->SetMaxLength(5);
        grid->Add(m_Number[port], 0);
        grid->Add(new wxStaticText(box, wxID_ANY, "Type"), 0, wxALIGN_CENTER_VERTICAL);
        m_Transport[port] = new wxChoice(box, IDC_PORT_TYPE[port], wxDefaultPosition, wxDefaultSize, Texts({"TCP", "UDP"}));
        grid->Add(m_Transport[port], 0);
    }
    frame->Add(grid, 0, wxALL, 6);
    Body()->Add(frame, 0, wxEXPAND);

    m_Switch->SetValue(Model().IsPortSwitchOn());
    ControlsFromModel();

    m_Switch->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        Model().SetPortSwitch(m_Switch->GetValue());
        EnableControls();
    });
    m_Protocol->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        Model().Ports().SelectProtocol(m_Protocol->GetSelection());
        ControlsFromModel();
    });
    for (int port = 0; port < 4; ++port) {
        m_Number[port]->Bind(wxEVT_TEXT, [this, port](wxCommandEvent&) {
            if (!m_Updating)
                Model().Ports().SetNumberText(port, m_Number[port]->GetValue().utf8_string());
        });
        m_Transport[port]->Bind(wxEVT_CHOICE, [this, port](wxCommandEvent&) {
            Model().Ports().SetTransport(port, m_Transport[port]->GetSelection() == 1 ? PORT_TRANSPORT_UDP
                                                                                         : PORT_TRANSPORT_TCP);
        });
    }
}

void CCapturePortsPage::ControlsFromModel()
{
    m_Updating = true;
    CPortRuleEditor& editor = Model().Ports();
    m_Protocol->SetSelection(editor.GetSelectedProtocol());
    for (int port = 0; port < 4; ++port) {
        m_Number[port]->ChangeValue(wxString::FromUTF8(editor.GetNumberText(port)));
        m_Transport[port]->SetSelection(editor.GetTransport(port) == PORT_TRANSPORT_UDP ? 1 : 0);
    }
    m_Updating = false;
    EnableControls();
}

void CCapturePortsPage::EnableControls()
{
    const bool on = m_Switch->GetValue();
    m_Protocol->Enable(on);
    for (int port = 0; port < 4; ++port) {
        m_Number[port]->Enable(on);
        m_Transport[port]->Enable(on);
    }
}

bool CCapturePortsPage::Leave()
{
    PAGE_MESSAGE message;
    return Model().LeavePorts(&message) || Refuse(message);
}

// ---- addresses -----------------------------------------------------------------------------------

CCaptureAddressesPage::CCaptureAddressesPage(CCaptureWizardSheet* sheet)
    : CCaptureWizardPage(sheet, "Select the IPv4 addresses to include in your capture:")
{
    CNetworkNames* names = sheet->Services().Names;
    if (names != nullptr)
        Model().Addresses().SetNamesOfType([names](int type) { return names->HasNamesOfType(type) != 0; });
    Model().Addresses().Begin(Model().Addresses().GetRule());

    m_Switch = new wxCheckBox(this, IDC_ADDRESS_SWITCH, "Specify IPv4 addresses");
    Body()->Add(m_Switch, 0, wxBOTTOM, 6);
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, "Addresses");
    wxWindow* box = frame->GetStaticBox();
    box->SetId(IDC_FRAME);
    wxFlexGridSizer* grid = CreateAddressNodeGrid(box, sheet->Services().Store, 220, IDC_DIRECTION, &m_Nodes);
    frame->Add(grid, 0, wxEXPAND | wxALL, 6);
    auto* ruleRow = new wxBoxSizer(wxHORIZONTAL);
    ruleRow->Add(new wxStaticText(box, wxID_ANY, "Rule:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_Rule = new wxChoice(box, IDC_ADDRESS_RULE, wxDefaultPosition, wxDefaultSize, Texts({"Include", "Exclude"}));
    ruleRow->Add(m_Rule, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    ruleRow->Add(new wxStaticText(box, wxID_ANY, "packets matching this filter."), 0, wxALIGN_CENTER_VERTICAL);
    frame->Add(ruleRow, 0, wxALL, 6);
    Body()->Add(frame, 0, wxEXPAND);
    Body()->Add(new wxStaticText(this, wxID_ANY,
                                 "Entering the value 255 for any part of an IPv4 address will match any value in "
                                 "that position."),
                0, wxTOP, 8);

    m_Switch->SetValue(Model().IsAddressSwitchOn());
    ControlsFromModel();

    m_Switch->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        Model().SetAddressSwitch(m_Switch->GetValue());
        ControlsFromModel();
    });
    for (int node = 0; node < 2; ++node) {
        auto typed = [this, node](wxCommandEvent&) {
            if (m_Updating)
                return;
            Model().Addresses().SetNodeText(node, m_Nodes.Node[node]->GetValue().utf8_string());
            m_Nodes.Translation[node]->SetLabel(wxString::FromUTF8(Model().Addresses().GetTranslation(node)));
        };
        m_Nodes.Node[node]->Bind(wxEVT_TEXT, typed);
        m_Nodes.Node[node]->Bind(wxEVT_COMBOBOX, typed);
        m_Nodes.Picker[node]->Bind(wxEVT_BUTTON, [this, node](wxCommandEvent&) { PickNode(node); });
    }
    for (wxCheckBox* check : {m_Nodes.MyAddress, m_Nodes.AnyAddress})
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            Model().Addresses().SetMyAddress(m_Nodes.MyAddress->GetValue());
            Model().Addresses().SetAnyAddress(m_Nodes.AnyAddress->GetValue());
            ControlsFromModel();
        });
    m_Nodes.Direction->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Model().Addresses().SetDirection(m_Nodes.Direction->GetSelection()); });
    m_Rule->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Model().Addresses().SetExclude(m_Rule->GetSelection() == 1); });
}

void CCaptureAddressesPage::ControlsFromModel()
{
    m_Updating = true;
    const CAddressRuleEditor& editor = Model().Addresses();
    const bool on = m_Switch->GetValue();
    for (int node = 0; node < 2; ++node) {
        m_Nodes.Node[node]->ChangeValue(wxString::FromUTF8(editor.GetNodeText(node)));
        m_Nodes.Node[node]->Enable(on && editor.IsNodeEnabled(node));
        m_Nodes.Picker[node]->Enable(on && editor.IsPickerEnabled(node) && Sheet()->Services().Names != nullptr);
        m_Nodes.Translation[node]->SetLabel(wxString::FromUTF8(editor.GetTranslation(node)));
    }
    m_Nodes.MyAddress->SetValue(editor.IsMyAddress());
    m_Nodes.AnyAddress->SetValue(editor.IsAnyAddress());
    m_Nodes.Direction->SetSelection(editor.GetDirection() >= 0 && editor.GetDirection() < 3 ? editor.GetDirection() : 0);
    m_Rule->SetSelection(editor.IsExclude() ? 1 : 0);
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_Nodes.MyAddress, m_Nodes.AnyAddress, m_Nodes.Direction, m_Rule})
        control->Enable(on);
    m_Updating = false;
}

void CCaptureAddressesPage::PickNode(int node)
{
    CNetworkNames* names = Sheet()->Services().Names;
    if (names == nullptr)
        return;
    std::string name;
    BYTE address[16] = {};
    if (!PickNetworkName(this, *names, NAMES_TYPE_IPV4, m_Nodes.Node[node]->GetValue().utf8_string().substr(0, 260), &name,
                         address))
        return;
    Model().Addresses().Pick(node, name, address);
    ControlsFromModel();
}

bool CCaptureAddressesPage::Leave()
{
    PAGE_MESSAGE message;
    if (!Model().LeaveAddresses(&message))
        return Refuse(message);
    if (m_Switch->GetValue())
        for (CHistoryCombo* combo : m_Nodes.Node)
            if (combo->IsEnabled())
                combo->Remember();
    return true;
}

// ---- sizes ---------------------------------------------------------------------------------------

CCaptureSizesPage::CCaptureSizesPage(CCaptureWizardSheet* sheet)
    : CCaptureWizardPage(sheet, "Set the size of the capture buffer in bytes:")
{
    CCaptureWizardModel& model = Model();
    auto* buffer = new wxStaticBoxSizer(wxVERTICAL, this, "Buffer Options");
    wxWindow* bufferBox = buffer->GetStaticBox();
    auto* sliderRow = new wxBoxSizer(wxHORIZONTAL);
    sliderRow->Add(new wxStaticText(bufferBox, wxID_ANY, "Smaller"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_Slider = new wxSlider(bufferBox, IDC_WIZARD_BUFFER_SLIDER, static_cast<int>(model.GetBufferKB()),
                            static_cast<int>(model.GetSliderMinimum()), static_cast<int>(model.GetSliderMaximum()),
                            wxDefaultPosition, FromDIP(wxSize(240, -1)));
    sliderRow->Add(m_Slider, 1, wxALIGN_CENTER_VERTICAL);
    sliderRow->Add(new wxStaticText(bufferBox, wxID_ANY, "Larger"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    m_SizeLabel = new wxStaticText(bufferBox, wxID_ANY, "(999,999,999 KB)");
    sliderRow->Add(m_SizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    buffer->Add(sliderRow, 0, wxEXPAND | wxALL, 4);
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    m_Circular = new wxRadioButton(bufferBox, IDC_CIRCULAR, "&Circular", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_StopWhenFilled = new wxRadioButton(bufferBox, IDC_STOP_WHEN_FILLED, "&Stop when filled");
    modes->Add(m_Circular, 0, wxRIGHT, 12);
    modes->Add(m_StopWhenFilled, 0);
    buffer->Add(modes, 0, wxALL, 4);
    Body()->Add(buffer, 0, wxEXPAND | wxBOTTOM, 8);

    Body()->Add(new wxStaticText(this, wxID_ANY, "Include packets of the following sizes:"), 0, wxBOTTOM, 4);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    m_Tree = new CCheckOptionTreeCtrl(this, IDC_SIZES_TREE, model.SizeTree(), GroupImage());
    m_Tree->SetMinSize(FromDIP(wxSize(240, 270)));
    lower->Add(m_Tree, 1, wxEXPAND | wxRIGHT, 8);
    auto* range = new wxStaticBoxSizer(wxVERTICAL, this, "Packet Size");
    wxWindow* rangeBox = range->GetStaticBox();
    range->Add(new wxStaticText(rangeBox, wxID_ANY, "User defined range"), 0, wxALL, 4);
    auto* rangeRow = new wxBoxSizer(wxHORIZONTAL);
    m_Minimum = new wxTextCtrl(rangeBox, IDC_RANGE_MINIMUM, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(60), -1), 0,
                               wxTextValidator(wxFILTER_DIGITS));
    m_Maximum = new wxTextCtrl(rangeBox, IDC_RANGE_MAXIMUM, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(60), -1), 0,
                               wxTextValidator(wxFILTER_DIGITS));
    m_Minimum->SetMaxLength(4);
    m_Maximum->SetMaxLength(4);
    rangeRow->Add(m_Minimum, 0, wxALIGN_CENTER_VERTICAL);
    rangeRow->Add(new wxStaticText(rangeBox, wxID_ANY, "to"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    rangeRow->Add(m_Maximum, 0, wxALIGN_CENTER_VERTICAL);
    range->Add(rangeRow, 0, wxALL, 4);
    lower->Add(range, 0, wxALIGN_TOP);
    Body()->Add(lower, 1, wxEXPAND);

    ControlsFromModel();

    m_Slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        Model().SetBufferKB(static_cast<DWORD>(m_Slider->GetValue()));
        m_SizeLabel->SetLabel(wxString::FromUTF8(Model().GetSizeLabel()));
    });
    m_Circular->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Model().SetMode(0); });
    m_StopWhenFilled->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Model().SetMode(1); });
    Bind(EVT_CHECK_OPTION_CHANGED, [this](wxCommandEvent& event) {
        if (event.GetInt() == ID_USER_DEFINED_RANGE) {
            m_Minimum->Enable(Model().IsRangeEnabled());
            m_Maximum->Enable(Model().IsRangeEnabled());
        }
    });
    m_Minimum->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Model().SetMinimumText(m_Minimum->GetValue().utf8_string()); });
    m_Maximum->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Model().SetMaximumText(m_Maximum->GetValue().utf8_string()); });
}

void CCaptureSizesPage::ControlsFromModel()
{
    CCaptureWizardModel& model = Model();
    m_Slider->SetValue(static_cast<int>(model.GetBufferKB()));
    m_SizeLabel->SetLabel(wxString::FromUTF8(model.GetSizeLabel()));
    (model.GetMode() == 1 ? m_StopWhenFilled : m_Circular)->SetValue(true);
    m_Minimum->ChangeValue(wxString::FromUTF8(model.GetMinimumText()));
    m_Maximum->ChangeValue(wxString::FromUTF8(model.GetMaximumText()));
    m_Minimum->Enable(model.IsRangeEnabled());
    m_Maximum->Enable(model.IsRangeEnabled());
}

bool CCaptureSizesPage::Leave()
{
    PAGE_MESSAGE message;
    if (Model().Finish(Sheet()->BufferFitter(), &message))
        return true;
    // A buffer cut down to fit shows on the slider.
    ControlsFromModel();
    return Refuse(message);
}
