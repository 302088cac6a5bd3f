#include "ProgressMeter.h"

#include <cmath>
#include <limits>

void CProgressMeter::BeginProgress(DWORD total)
{
    m_dPercent = 0;
    m_dShownPercent = 0;
    m_dPercentPerUnit = total != 0 ? 100.0 / total : std::numeric_limits<double>::infinity();
    m_bActive = true;
}

BOOL CProgressMeter::SetProgress(DWORD done)
{
    // Zero units of an infinite step are still nothing done (and not the NaN of 0 x infinity).
    m_dPercent = done != 0 ? done * m_dPercentPerUnit : 0.0;
    return ShowPercent();
}

BOOL CProgressMeter::StepProgress()
{
    m_dPercent += m_dPercentPerUnit;
    return ShowPercent();
}

void CProgressMeter::EndProgress()
{
    m_bActive = false;
}

BOOL CProgressMeter::ShowPercent()
{
    if (!(m_dPercent < 100.0))
        return FALSE;
    const double whole = std::ceil(m_dPercent);
    if (whole <= m_dShownPercent)
        return FALSE;
    m_dShownPercent = whole;
    return TRUE;
}
