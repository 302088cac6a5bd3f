#include "ProtocolFiltersPageModel.h"

CProtocolFiltersPageModel::CProtocolFiltersPageModel(CCaptureFilterProfiles& store) : CProfilePageModel(store)
{
    m_Tree.Build(GetProtocolTable());
}

void CProtocolFiltersPageModel::LoadFields(const CAPTURE_FILTER_PROFILE& record)
{
    m_Tree.LoadFlags(record.ProtocolFlags, PROTOCOL_TABLE_ROWS);
    m_Ports.LoadRules(record);
}

void CProtocolFiltersPageModel::StoreFields(CAPTURE_FILTER_PROFILE& record)
{
    m_Tree.StoreFlags(record.ProtocolFlags, PROTOCOL_TABLE_ROWS);
    m_Ports.StoreRules(&record);
}

std::vector<POPUP_ITEM> CProtocolFiltersPageModel::PopupItems() const
{
    std::vector<POPUP_ITEM> items = {{ID_ADD_FILTER_RULE, "&Add Port Filter"}};
    if (m_Ports.Rows() > 0) {
        items.push_back({ID_EDIT_FILTER_RULE, "&Edit Port Filter"});
        items.push_back({ID_REMOVE_FILTER_RULE, "&Remove Port Filter"});
    }
    return items;
}

BOOL CProtocolFiltersPageModel::CanAdd(PAGE_MESSAGE* message) const
{
    if (!m_Ports.IsFull())
        return TRUE;
    *message = CPortRuleList::FullMessage();
    return FALSE;
}

BOOL CProtocolFiltersPageModel::Leave(PAGE_MESSAGE* message) const
{
    const int checked = m_Tree.CountChecked();
    if (checked == 0 && m_Ports.Rows() == 0) {
        *message = {MSG_NO_PROTOCOLS_OR_PORTS,
                    "No protocols or port numbers were specified. You must specify at least one protocol or "
                    "port number.",
                    IDC_PROTOCOL_TREE};
        return FALSE;
    }
    int included = 0;
    int excluded = 0;
    for (int row = 0; row < m_Ports.Rows(); ++row)
        ++((m_Ports.Rule(row).Flags & FILTER_RULE_EXCLUDE) != 0 ? excluded : included);
    if (checked == 0 && included == 0 && excluded > 0) {
        *message = {MSG_ONLY_EXCLUDED_PORTS,
                    "Only excluded ports were specified. You must include at least one protocol or port number.",
                    IDC_PORT_GRID};
        return FALSE;
    }
    return TRUE;
}
