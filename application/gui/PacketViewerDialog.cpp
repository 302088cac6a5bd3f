#include "PacketViewerDialog.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include "AppServices.h"
#include "HexPacketView.h"
#include "LocaleFormatter.h"
#include "PacketStoreIndex.h"
#include "PacketViewerLayout.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"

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

CPacketViewerDialog* CPacketViewerDialog::Open(CZELNADoc* document, ULONGLONG number, LONGLONG deltaTime,
                                               LONGLONG relativeTime)
{
    if (document == nullptr)
        return nullptr;
    auto copy = std::make_unique<CPacketCopy>();
    if (!copy->CopyFrom(document->GetPacketStore(), number)) {
        SetStatusText(PACKET_NO_LONGER_IN_BUFFER);
        return nullptr;
    }
    auto* viewer = new CPacketViewerDialog(std::move(copy), document, deltaTime, relativeTime);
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

CPacketViewerDialog::CPacketViewerDialog(std::unique_ptr<CPacketCopy> copy, CZELNADoc* document, LONGLONG deltaTime,
                                         LONGLONG relativeTime)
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
    context.Packet = &m_Copy->Packet();
    context.Document = document;
    context.HexPane = m_HexPane->NotifyHandle();
    context.HeadersOnly = headersOnly;
    context.DeltaTime = deltaTime;
    context.RelativeTime = relativeTime;
    VIEWER_DECODED_PANE decoded;
    if (DecodedPaneFactory())
        decoded = DecodedPaneFactory()(m_Splitter, context);
    m_DecodedPane = decoded.Window != nullptr ? decoded.Window : MakePlaceholder(m_Splitter);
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
    theApp().Formatter().FormatInt64(static_cast<int64_t>(m_Copy->GetNumber()), sizeof(number), number, NUMBER_STYLE_FULL);
    SetTitle(wxString::Format("Packet #%s [%s]", number, document->GetUserReadableName()));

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

wxWindow* CPacketViewerDialog::MakePlaceholder(wxWindow* parent)
{
    // Stands where the decoded tree goes until a decoded pane is installed with SetDecodedPaneFactory.
    auto* panel = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(panel, wxID_ANY, "The decoded view of this packet is not available."), 0, wxALL, panel->FromDIP(8));
    panel->SetSizer(sizer);
    return panel;
}
