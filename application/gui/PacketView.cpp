#include "PacketView.h"

#include <wx/sizer.h>

#include "CaptureState.h"
#include "PacketListGrid.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"

namespace {

// The control id the list grid has in its view.
constexpr wxWindowID kGridId = 1234;

}  // namespace

CPacketView::CPacketView(wxWindow* parent, CZELNADoc* document)
    : wxPanel(parent), m_Document(document), m_Timer(this)
{
    CZELNAApp& app = theApp();
    PACKET_LIST_CONTEXT context;
    context.Document = document;
    context.Formatter = &app.Formatter();
    context.Names = &app.NetworkNames();
    context.Styles = &app.ProtocolStyles();
    m_Grid = new CPacketListGrid(this, kGridId, document, context);
    PACKET_SUMMARY_OPTIONS options;
    options.ShowTCPDetails = app.m_Settings.ShowTCPDetails != 0;
    options.ShowProtocolSummary = app.m_Settings.ShowProtocolSummary != 0;
    options.HeadersOnly = document->IsHeadersOnly();
    m_Grid->Rows().SetSummaryOptions(options);
    m_Grid->Rows().GetSummaryBuilder().SetPortDefinitions(&app.PortDefinitions());
    m_Grid->Rows().GetSummaryBuilder().SetNetworkNames(&app.NetworkNames());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // A stopped capture or a loaded file does not change; a running one may move a full ring's
        // rows without changing their count.
        if (m_Grid->GetNumberRows() != static_cast<int>(m_Document->GetPacketIndex().GetCount()) ||
            m_Document->GetCaptureState() == CAPTURE_STATE_CAPTURING)
            RefreshList();
    });
    m_Timer.Start(1000);
}

CPacketView::~CPacketView()
{
    m_Timer.Stop();
}

void CPacketView::RefreshList()
{
    m_Grid->RefreshRows(theApp().m_Settings.ScrollPacketsView != 0);
}

void CPacketView::ResetView()
{
    m_Grid->RefreshRows(false);
}

wxPrintout* CPacketView::CreatePrintout(const wxString& tabLabel)
{
    m_Grid->PrintStart(wxString::Format("%s (%s)", tabLabel, m_Document->GetUserReadableName()));
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::Sequence), -1, 0.0, 1.0, 0);
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::Source), static_cast<int>(PacketListColumn::Destination),
                           1.0, 1.5, 0);
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::Summary), -1, 2.5, 5.0, 0);
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::Size), -1, 7.5, 0.5, PT_RIGHT);
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::DeltaTime), -1, 8.0, 1.5, 0);
    // Destination prints under Source: two lines a row.
    m_Grid->SetPrintLinesPerRow(2);
    return m_Grid->CreatePrintout();
}
