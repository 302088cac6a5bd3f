#include "PacketViewerDialog.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "CaptureDocument.h"
#include "DecodedPacketView.h"
#include "DecodedTreeCtrl.h"
#include "HexPacketView.h"
#include "LocaleFormatter.h"
#include "PacketStoreIndex.h"
#include "PacketViewerLayout.h"

namespace {

// Every open viewer, in the order they opened.
std::vector<CPacketViewerDialog*>& OpenViewers()
{
    static std::vector<CPacketViewerDialog*> viewers;
    return viewers;
}

ViewerDecodedPaneFactory& DecodedPaneFactory()
{
    static ViewerDecodedPaneFactory factory;
    return factory;
}

// The panes start this small; the window then shares its height between them.
constexpr int kInitialPaneSize = 100;

}  // namespace

CPacketViewerDialog* CPacketViewerDialog::Open(CCaptureDocument* document, ULONGLONG number)
{
    if (document == nullptr)
        return nullptr;
    auto copy = std::make_unique<CPacketCopy>();
    if (!copy->CopyFrom(document->GetPacketStore(), number)) {
        document->Services().Frame().SetStatusText(PACKET_NO_LONGER_IN_BUFFER);
        return nullptr;
    }
    document->Services().Frame().WithdrawStatusText(PACKET_NO_LONGER_IN_BUFFER);
    auto* viewer = new CPacketViewerDialog(std::move(copy), document);
    viewer->Show();
    return viewer;
}

void CPacketViewerDialog::CloseAll()
{
    // Destroy takes each viewer out of the list.
    const std::vector<CPacketViewerDialog*> viewers = OpenViewers();
    for (CPacketViewerDialog* viewer : viewers)
        viewer->Destroy();
}

size_t CPacketViewerDialog::GetOpenCount()
{
    return OpenViewers().size();
}

void CPacketViewerDialog::SetDecodedPaneFactory(ViewerDecodedPaneFactory factory)
{
    DecodedPaneFactory() = std::move(factory);
}

CPacketViewerDialog::CPacketViewerDialog(std::unique_ptr<CPacketCopy> copy, CCaptureDocument* document)
    : wxDialog(nullptr, wxID_ANY, "Packet Viewer", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
      m_Copy(std::move(copy))
{
    const bool headersOnly = document->IsHeadersOnly() != FALSE;
    m_Splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(700, 460)),
                                      wxSP_LIVE_UPDATE | wxSP_3DSASH);
    m_Splitter->SetMinimumPaneSize(FromDIP(20));
    m_HexPane = new CHexPacketView(m_Splitter, nullptr);

    VIEWER_PANE_CONTEXT context;
    context.Packet = m_Copy.get();
    context.Document = document;
    context.HexPane = m_HexPane->NotifyHandle();
    context.HeadersOnly = headersOnly;
    const ULONGLONG timestamp = m_Copy->GetRecord()->Timestamp;
    const ULONGLONG previous = m_Copy->GetPreviousTimestamp();
    context.DeltaTime = previous != 0 ? static_cast<LONGLONG>(timestamp - previous) : 0;
    context.RelativeTime = static_cast<LONGLONG>(timestamp - document->GetTimeReference());
    const VIEWER_DECODED_PANE decoded =
        DecodedPaneFactory() ? DecodedPaneFactory()(m_Splitter, context) : MakeDecodedPane(m_Splitter, context);
    m_DecodedPane = decoded.Window;
    m_HexPane->SetDecodedPane(decoded.Handle);

    UINT length = 0;
    const BYTE* bytes = m_Copy->GetShownBytes(headersOnly, &length);
    m_HexPane->ShowBytes(bytes, length);
    m_Splitter->SplitHorizontally(m_DecodedPane, m_HexPane, FromDIP(kInitialPaneSize));

    auto* close = new wxButton(this, wxID_CLOSE, "&Close");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Splitter, 1, wxEXPAND | wxALL, FromDIP(4));
    sizer->Add(close, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CLOSE);

    char number[LOCALE_TEXT_SIZE];
    document->Services().Formatter->FormatInt64(static_cast<int64_t>(m_Copy->GetNumber()), sizeof(number), number, NUMBER_STYLE_FULL);
    SetTitle(wxString::Format("Packet #%s [%s]", number, wxString::FromUTF8(document->GetDocumentName())));

    const int height = GetSize().GetHeight();
    m_Splitter->SetSashPosition(ViewerDecodedPaneHeight(height, m_Splitter->GetSashPosition()));

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    OpenViewers().push_back(this);
    m_DecodedPane->SetFocus();
}

CPacketViewerDialog::~CPacketViewerDialog()
{
    auto& viewers = OpenViewers();
    viewers.erase(std::remove(viewers.begin(), viewers.end(), this), viewers.end());
}

VIEWER_DECODED_PANE CPacketViewerDialog::MakeDecodedPane(wxWindow* parent, const VIEWER_PANE_CONTEXT& context)
{
    // The capture window's decoded view without a document: it decodes the viewer's copy once and
    // tells this window's hex pane, never the document's, about its lines.
    auto* pane = new CDecodedPacketView(parent, nullptr,
                                        context.Document != nullptr ? &context.Document->Services() : nullptr);
    CDecodedPacketModel& model = pane->Model();
    model.SetOutputs(context.HexPane, context.HeadersOnly ? TRUE : FALSE);
    const ULONGLONG timestamp = context.Packet->GetRecord()->Timestamp;
    // The previous frame's time, from which the decode takes the delta it shows.
    const ULONGLONG previous = context.DeltaTime != 0 ? timestamp - static_cast<ULONGLONG>(context.DeltaTime) : 0;
    model.SetTimeReference(timestamp - static_cast<ULONGLONG>(context.RelativeTime));
    model.DecodeRecord(context.Packet->GetRecord(), context.Packet->GetRecordLength(), previous);
    pane->Tree()->ModelChanged();
    return VIEWER_DECODED_PANE{pane, pane->MessageHandle()};
}
