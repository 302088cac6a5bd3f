#include "ProtocolColorsPageModel.h"

#include <algorithm>

CProtocolColorsPageModel::CProtocolColorsPageModel(const CProtocolStyles& live)
{
    const auto styles = live.GetStyles();
    std::copy(styles.begin(), styles.end(), m_Copy.begin());
    Select(0);
}

COLORREF CProtocolColorsPageModel::GetColour(int row) const
{
    return row >= 0 && row < PROTOCOL_STYLE_COUNT ? m_Copy[static_cast<size_t>(row)].Colour : 0;
}

int CProtocolColorsPageModel::Select(int row)
{
    if (row < 0 || row >= PROTOCOL_STYLE_COUNT)
        return -1;
    const int before = m_Selected;
    if (before >= 0)
        m_Copy[static_cast<size_t>(before)].Colour = m_Bar;
    m_Selected = row;
    m_Bar = m_Copy[static_cast<size_t>(row)].Colour;
    return before;
}

void CProtocolColorsPageModel::ResetToDefaults()
{
    std::array<PROTOCOL_STYLE, PROTOCOL_STYLE_COUNT> defaults{};
    ::SetDefaultProtocolStyles(defaults);
    for (size_t row = 0; row < m_Copy.size(); ++row)
        m_Copy[row].Colour = defaults[row].Colour;
    if (m_Selected >= 0)
        m_Bar = GetColour(m_Selected);
}

void CProtocolColorsPageModel::ResetToBlack()
{
    for (PROTOCOL_STYLE& style : m_Copy)
        style.Colour = 0;
    m_Bar = 0;
}

void CProtocolColorsPageModel::Commit(CProtocolStyles& live)
{
    if (m_Selected >= 0)
        m_Copy[static_cast<size_t>(m_Selected)].Colour = m_Bar;
    for (int row = 0; row < PROTOCOL_STYLE_COUNT; ++row)
        live.SetProtocolColor(row, m_Copy[static_cast<size_t>(row)].Colour);
}
