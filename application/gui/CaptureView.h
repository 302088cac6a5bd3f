#pragma once
// The view of a capture window: the packets and the capture's own statistics in five tabs.
#include "StatisticsTabView.h"

class CCaptureView : public CStatisticsTabView {
protected:
    std::span<const WINDOW_TAB> Tabs() const override { return CaptureWindowTabs(); }
    wxFrame* CreateFrame(wxDocument* document) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CCaptureView);
};
