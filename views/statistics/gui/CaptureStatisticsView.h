#pragma once
// The "Capture" tab of the "Properties" pane: the header and counters of the capture document the
// pane points it at, refreshed at every tick of that document's clock; empty while it shows no document.
#include "CaptureStatisticsRows.h"
#include "CounterGridView.h"
#include "DocumentNotice.h"

class CCaptureDocument;

struct CAPTURE_ROWS_HOLDER {
    CCaptureStatisticsRows CaptureRows;
};

class CCaptureStatisticsView : private CAPTURE_ROWS_HOLDER, public CCounterGridView, private IDocumentObserver {
public:
    CCaptureStatisticsView(wxWindow* parent, const PROPERTIES_CONTEXT& context);
    ~CCaptureStatisticsView() override;

    const CCaptureStatisticsRows& Model() const { return CaptureRows; }
    // The document shown, null for none; a forced refresh follows.
    void SetDocument(CCaptureDocument* document);
    CCaptureDocument* GetDocument() const { return m_Document; }
    // No document: zero copies, empty times.
    void ClearStatistics();
    void Refresh(bool force) override;

private:
    std::string ExportTitle() const override;
    // A loaded file's counts arrive with its load; a capture's (and a loading file's) at its clock's ticks.
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override;
    void Observe(CCaptureDocument* document);

    CCaptureDocument* m_Document = nullptr;
    CAPTURE_HEADER m_Header{};
    NETWORK_STATISTICS m_Statistics{};
};
