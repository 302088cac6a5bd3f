#include "CustomChartSettingsModel.h"

#include "ProtocolTree.h"

CCustomChartSettingsModel::CCustomChartSettingsModel()
{
    m_Tree.Build(GetProtocolTable());
    m_Tree.AddListener([this](int id, bool oldState, bool newState) { OnCheckChanged(id, oldState, newState); });
}

void CCustomChartSettingsModel::Load(const CUSTOM_CHART_SETTINGS& selection)
{
    m_Selection = selection;
    ++m_Suppress;
    m_Tree.CheckAll(false);
    const CUSTOM_CHART_ROWS rows = ChartedProtocolRows(selection);
    for (int index = 0; index < rows.Count; ++index)
        m_Tree.SetCheck(CHECK_TREE_FIRST_ID + rows.Rows[index], true);
    m_Checked = rows.Count;
    --m_Suppress;
}

void CCustomChartSettingsModel::OnCheckChanged(int id, bool oldState, bool newState)
{
    if (m_Suppress > 0)
        return;
    if (!oldState && newState) {
        if (m_Checked < CUSTOM_CHART_MAX_PROTOCOLS) {
            ++m_Checked;
            return;
        }
        ++m_Suppress;
        m_Tree.SetCheck(id, false);
        --m_Suppress;
    } else if (oldState && !newState && m_Checked > 0) {
        --m_Checked;
    }
}

std::string CCustomChartSettingsModel::TotalText() const
{
    return std::to_string(m_Checked);
}

std::string CCustomChartSettingsModel::MaximumText() const
{
    return std::to_string(CUSTOM_CHART_MAX_PROTOCOLS);
}

int CCustomChartSettingsModel::GetFirstCheckedRow() const
{
    for (int row = 0; row < PROTOCOL_TREE_ROWS; ++row)
        if (m_Tree.GetCheck(CHECK_TREE_FIRST_ID + row))
            return row;
    return -1;
}

void CCustomChartSettingsModel::Reset()
{
    m_Tree.CheckAll(false);
}

bool CCustomChartSettingsModel::Confirm(std::string* refusal)
{
    if (m_Checked == 0) {
        if (refusal != nullptr)
            *refusal = CUSTOM_CHART_EMPTY_MESSAGE;
        return false;
    }
    m_Tree.StoreFlags(m_Selection.Protocols, PROTOCOL_TREE_ROWS);
    return true;
}
