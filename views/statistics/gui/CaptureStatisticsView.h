#pragma once
// The "Capture" tab of the "Properties" pane: the header and counters of the capture document the
// pane points it at, refreshed once a second; empty while it shows no document.
#include "CaptureStatisticsRows.h"
#include "CounterGridView.h"

class CCaptureDocument;

struct CAPTURE_ROWS_HOLDER {
    CCaptureStatisticsRows CaptureRows;
};

class CCaptureStatisticsView : private CAPTURE_ROWS_HOLDER, public CCounterGridView {
public:
    CCaptureStatisticsView(wxWindow* parent, const PROPERTIES_CONTEXT& context);

    const CCaptureStatisticsRows& Model() const { return CaptureRows; }
    // The document shown, null for none; a forced refresh follows.
    void SetDocument(CCaptureDocument* document);
    CCaptureDocument* GetDocument() const { return m_Document; }
    // No document: zero copies, empty times.
    void ClearStatistics();
    void Refresh(bool force) override;

private:
    std::string ExportTitle() const override;

    CCaptureDocument* m_Document = nullptr;
    CAPTURE_HEADER m_Header{};
    NETWORK_STATISTICS m_Statistics{};
};
