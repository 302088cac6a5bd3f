#include "CaptureStatisticsView.h"

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "LocaleFormatter.h"
#include "Timing.h"

CCaptureStatisticsView::CCaptureStatisticsView(wxWindow* parent, const PROPERTIES_CONTEXT& context)
    : CCounterGridView(parent, context, CaptureRows, 359)
{
    SetHelpContext(47);
    Refresh(true);
}

CCaptureStatisticsView::~CCaptureStatisticsView()
{
    Observe(nullptr);
}

void CCaptureStatisticsView::Observe(CCaptureDocument* document)
{
    if (m_Document == document)
        return;
    if (m_Document != nullptr)
        m_Document->RemoveObserver(this);
    m_Document = document;
    if (m_Document != nullptr)
        m_Document->AddObserver(this);
}

void CCaptureStatisticsView::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    if (notice.Has(DocumentChange::Reset | DocumentChange::CaptureState))
        Refresh(true);
    else if (notice.Has(DocumentChange::StatisticsRefreshed) && m_Document != nullptr && m_Document->IsFileDocument())
        Refresh(true);
    else if (notice.Has(DocumentChange::StatisticsRefreshed))
        OnClockTick();
}

void CCaptureStatisticsView::SetDocument(CCaptureDocument* document)
{
    Observe(document);
    Refresh(true);
}

void CCaptureStatisticsView::ClearStatistics()
{
    Observe(nullptr);
    m_Header = {};
    m_Statistics = {};
    Refresh(true);
}

std::string CCaptureStatisticsView::ExportTitle() const
{
    return m_Document != nullptr ? m_Document->GetDocumentName() : std::string();
}

// A capture is read from the engine only while it is the engine's current one; a file that loads or
// was loaded, or a capture window whose capture was replaced by another's, shows its own header and block.
void CCaptureStatisticsView::Refresh(bool force)
{
    CCaptureEngine* engine = Context().Engine;
    int state = CAPTURE_STATE_NOT_FOLLOWED;
    if (m_Document != nullptr) {
        const bool engines = m_Document->TakesEngineStatistics() && !m_Document->IsGlobalSummaryDocument();
        if (engines) {
            engine->PeekCaptureHeader(&m_Header);
            engine->PeekCaptureStatistics(&m_Statistics);
            state = engine->GetCaptureState();
        } else {
            CAPTURE_HEADER header{};
            if (!m_Document->GetCaptureHeader(&header))
                return;
            m_Header = header;
            m_Document->GetStatistics(&m_Statistics);
        }
    }
    MeasureRunningCapture(&m_Header, state, GetSystemTimeAsUInt64());
    COUNTER_SHOW_CONTEXT show;
    show.Formatter = Context().Services.Formatter;
    if (m_Document != nullptr) {
        CCaptureDocument* document = m_Document;
        show.FormatTime = [document](ULONGLONG time) {
            char text[LOCALE_TEXT_SIZE] = "";
            document->FormatTimestamp(time, 0, text, 0);
            return std::string(text);
        };
    }
    show.LinkSpeed = engine != nullptr ? static_cast<double>(engine->GetLinkSpeed()) : 0.0;
    CaptureRows.ShowStatistics(m_Header, m_Statistics, state, show, force);
    ShowRows();
}
