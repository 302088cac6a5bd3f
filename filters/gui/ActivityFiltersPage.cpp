#include "ActivityFiltersPage.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "AddressText.h"
#include "HistoryCombo.h"
#include "HistoryFiltersPageModel.h"
#include "NetworkNamePicker.h"
#include "NetworkNames.h"
#include "PortActivityFiltersPageModel.h"
#include "ViewServices.h"

namespace {

constexpr int IDC_ADDRESS_GROUP = 1003;
constexpr int IDC_PICK_ADDRESS = 1009;
constexpr int IDC_TRANSLATION = 1040;
constexpr size_t kRememberedAddresses = 6;

const ACTIVITY_PAGE_LOOK kHistoryLook{"Applications", IDC_HISTORY_FILTER_ON, "HistoryIPAddresses"};
const ACTIVITY_PAGE_LOOK kPortActivityLook{"Categories", IDC_PORT_ACTIVITY_FILTER_ON, "PortActivityIPAddresses"};

}  // namespace

CActivityFiltersPage::CActivityFiltersPage(wxWindow* parent, std::unique_ptr<CActivityFilterPageModel> model,
                                           const ACTIVITY_PAGE_LOOK& look, const VIEW_SERVICES& services)
    : CProfilePageWnd(parent), m_Model(std::move(model)), m_Services(services)
{
    wxBoxSizer* body = GetBodySizer();

    auto* items = new wxStaticBoxSizer(wxVERTICAL, this, look.TreeTitle);
    wxWindow* itemBox = items->GetStaticBox();
    m_Tree = new CCheckOptionTreeCtrl(itemBox, IDC_ACTIVITY_TREE, m_Model->Tree());
    m_Tree->SetMinSize(FromDIP(wxSize(420, 220)));
    items->Add(m_Tree, 1, wxEXPAND | wxALL, 4);
    auto* treeButtons = new wxBoxSizer(wxHORIZONTAL);
    auto* set = new wxButton(itemBox, ID_ACTIVITY_SET, "&Set");
    set->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_TICK_MARK, wxART_BUTTON));
    auto* reset = new wxButton(itemBox, ID_ACTIVITY_RESET, "&Reset");
    reset->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_CROSS_MARK, wxART_BUTTON));
    treeButtons->Add(set, 0, wxRIGHT, 4);
    treeButtons->Add(reset, 0);
    items->Add(treeButtons, 0, wxALL, 4);
    body->Add(items, 1, wxEXPAND);

    m_FilterOn = new wxCheckBox(this, look.FilterCheckId, "F&ilter on IPv4 Address");
    body->Add(m_FilterOn, 0, wxTOP, FromDIP(8));
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, IDC_ADDRESS_GROUP, wxEmptyString), wxVERTICAL);
    wxWindow* groupBox = group->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_AddressLabel = new wxStaticText(groupBox, wxID_ANY, "Address");
    row->Add(m_AddressLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_Address = new CHistoryCombo(groupBox, IDC_ACTIVITY_ADDRESS, m_Services.Store, look.HistoryValueName,
                                  kRememberedAddresses);
    row->Add(m_Address, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_Picker = new wxButton(groupBox, IDC_PICK_ADDRESS, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    row->Add(m_Picker, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(row, 0, wxEXPAND | wxALL, 4);
    m_Translation = new wxStaticText(groupBox, IDC_TRANSLATION, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    group->Add(m_Translation, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    group->Add(new wxStaticText(groupBox, wxID_ANY,
                                "Entering the value 255 for any part of an IPv4 address will match any value in "
                                "that position."),
               0, wxALL, 4);
    body->Add(group, 0, wxEXPAND | wxTOP, FromDIP(4));
    body->Add(new wxStaticText(this, wxID_ANY,
                               "IPv4 addresses that the subnets of the Network Statistics page exclude are not "
                               "shown here either."),
              0, wxTOP, FromDIP(6));

    set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Tree->RunCommand(ID_CHECK_ALL_SELECTIONS); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Tree->RunCommand(ID_UNCHECK_ALL_SELECTIONS); });
    m_FilterOn->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_Model->SetFilterOn(m_FilterOn->GetValue());
        EnableAddressGroup();
    });
    auto edited = [this](wxCommandEvent&) {
        if (m_Updating)
            return;
        m_Model->SetAddressText(m_Address->GetValue().utf8_string());
        m_Translation->SetLabel(wxString::FromUTF8(m_Model->Entry().GetTranslation()));
    };
    m_Address->Bind(wxEVT_TEXT, edited);
    m_Address->Bind(wxEVT_COMBOBOX, edited);
    m_Picker->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickAddress(); });
}

void CActivityFiltersPage::EnableAddressGroup()
{
    const bool on = m_FilterOn->GetValue();
    m_AddressLabel->Enable(on);
    m_Address->Enable(on);
    m_Translation->Enable(on);
    m_Picker->Enable(on && m_Services.Names != nullptr && m_Services.Names->HasNamesOfType(NAMES_TYPE_IPV4) != 0);
}

void CActivityFiltersPage::ControlsFromModel()
{
    m_Updating = true;
    m_Tree->SyncFromModel();
    m_FilterOn->SetValue(m_Model->IsFilterOn());
    m_Address->ChangeValue(wxString::FromUTF8(m_Model->Entry().GetText()));
    m_Translation->SetLabel(wxString::FromUTF8(m_Model->Entry().GetTranslation()));
    m_Updating = false;
    EnableAddressGroup();
}

void CActivityFiltersPage::ModelFromControls()
{
    m_Model->SetFilterOn(m_FilterOn->GetValue());
    m_Model->SetAddressText(m_Address->GetValue().utf8_string());
}

bool CActivityFiltersPage::ValidateControls(PAGE_MESSAGE* refusal)
{
    if (!m_Model->Leave(refusal))
        return false;
    if (m_Model->IsFilterOn())
        m_Address->Remember();
    return true;
}

void CActivityFiltersPage::PickAddress()
{
    if (m_Services.Names == nullptr)
        return;
    ModelFromControls();
    std::string name;
    BYTE address[16] = {};
    if (!PickNetworkName(this, *m_Services.Names, NAMES_TYPE_IPV4, m_Address->GetValue().utf8_string().substr(0, 260),
                         &name, address))
        return;
    m_Model->PickAddress(name, address);
    ControlsFromModel();
}

CHistoryFiltersPage::CHistoryFiltersPage(wxWindow* parent, CStatisticsFilterProfiles& store,
                                         const VIEW_SERVICES& services)
    : CActivityFiltersPage(parent, std::make_unique<CHistoryFiltersPageModel>(store), kHistoryLook, services)
{
}

CPortActivityFiltersPage::CPortActivityFiltersPage(wxWindow* parent, CStatisticsFilterProfiles& store,
                                                   const VIEW_SERVICES& services)
    : CActivityFiltersPage(parent, std::make_unique<CPortActivityFiltersPageModel>(store), kPortActivityLook,
                           services)
{
}
