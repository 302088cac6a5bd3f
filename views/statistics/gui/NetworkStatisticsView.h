#pragma once
// The "Network" tab of the "Properties" pane: the engine's network-wide counters, copied out once a
// second at the global summary document's clock (the time rows every second, the counters every
// third), kept still while paused.
#include "CounterGridView.h"
#include "DocumentNotice.h"
#include "NetworkStatisticsRows.h"

// Holds the rows ahead of the view that shows them, so that they exist when the grid is made.
struct NETWORK_ROWS_HOLDER {
    CNetworkStatisticsRows NetworkRows;
};

class CCaptureDocument;

class CNetworkStatisticsView : private NETWORK_ROWS_HOLDER, public CCounterGridView, private IDocumentObserver {
public:
    CNetworkStatisticsView(wxWindow* parent, const PROPERTIES_CONTEXT& context);
    ~CNetworkStatisticsView() override;

    // The global summary document, whose clock the tab follows; null while there is none.
    void FollowClockOf(CCaptureDocument* global);

    const CNetworkStatisticsRows& Model() const { return NetworkRows; }
    void Refresh(bool force) override;

private:
    std::string ExportTitle() const override { return Context().GlobalTitle; }
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override;

    CCaptureDocument* m_Global = nullptr;
};
