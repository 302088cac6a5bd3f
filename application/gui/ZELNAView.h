#pragma once
// The view of the global summary window: the network-wide statistics in nine tabs.
#include "StatisticsTabView.h"

class CZELNAView : public CStatisticsTabView {
protected:
    std::span<const WINDOW_TAB> Tabs() const override { return GlobalSummaryTabs(); }
    wxFrame* CreateFrame(wxDocument* document) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CZELNAView);
};
