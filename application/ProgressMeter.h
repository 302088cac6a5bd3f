#pragma once
// The arithmetic of the progress bar in the main frame's general status pane. Long operations report
// a total, then units done; the bar moves in whole percentages, and only a move asks for a repaint
// (the caller then pumps its messages), so a loop of a million units repaints at most 100 times.
#include "WinTypes.h"

class CProgressMeter {
public:
    // Starts over at 0 % for `total` units. A total of 0 makes every unit infinitely large: the bar
    // then stays at 0 until EndProgress.
    void BeginProgress(DWORD total);
    // `done` units of the total: TRUE when the shown whole percentage grew (the bar is to be moved
    // and repainted now), FALSE when it stays or the exact percentage reached 100 or more.
    BOOL SetProgress(DWORD done);
    // One more unit, with the same answer as SetProgress.
    BOOL StepProgress();
    void EndProgress();

    bool IsActive() const { return m_bActive; }
    // The bar's position: 0..100. The percentage is rounded up, so a value between 99 and 100 shows
    // 100, while 100 % itself is never drawn.
    int GetShownPercent() const { return static_cast<int>(m_dShownPercent); }

private:
    BOOL ShowPercent();

    double m_dPercent = 0;
    double m_dShownPercent = 0;
    double m_dPercentPerUnit = 0;
    bool m_bActive = false;
};
