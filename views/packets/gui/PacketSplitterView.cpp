#include "PacketSplitterView.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "AppSettings.h"
#include "CaptureDocument.h"
#include "CommandIds.h"
#include "DecodedPacketView.h"
#include "DecodedTreeCtrl.h"
#include "PacketListGrid.h"
#include "HexPacketView.h"
#include "PacketView.h"
#include "PaneSplitterWnd.h"
#include "DiagnosisView.h"
#include "WindowMessages.h"

namespace {

// The size from which the panes are shown.
constexpr int kShownSize = 240;
// The least a pane of the packet window takes (the splitter's own minimum).
constexpr int kMinimumPane = 100;

// The shares of their splitters that the user last gave the packet list and the decoded tree by
// dragging a sash, for stacked [0] and side-by-side [1] panes; 0 while the user has not. A new
// packet window opens with them, and keeps them as it grows or shrinks.
double g_ListShare[2] = {0.0, 0.0};
double g_TreeShare[2] = {0.0, 0.0};

// A share of a length, in pixels, never closer than a pane's minimum to either end.
int PaneOfShare(double share, int length, int sashSize)
{
    const int most = length - sashSize - kMinimumPane / 2;
    const int pane = static_cast<int>(share * length + 0.5);
    return std::max(kMinimumPane / 2, std::min(pane, most));
}

bool IsInside(const wxWindow* window, const wxWindow* ancestor)
{
    for (; window != nullptr && ancestor != nullptr; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

}  // namespace

// ---- Decode splitter --------------------------------------------------------------------------------

CDecodeSplitterView::CDecodeSplitterView(wxWindow* parent, CCaptureDocument* document, bool sideBySide)
    // Made large enough for the hex grid's scroll bars in either pane; the packet window sizes it.
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(kShownSize * 2, kShownSize * 2),
                       wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NOBORDER)
{
    // The size it was made with is no minimum: the packet window may make it much smaller.
    SetMinSize(wxSize(kMinimumPane, kMinimumPane));
    SetMinimumPaneSize(kMinimumPane / 2);
    m_Decoded = new CDecodedPacketView(this, document);
    m_Hex = new CHexPacketView(this, document);
    if (sideBySide)
        SplitVertically(m_Decoded, m_Hex);
    else
        SplitHorizontally(m_Decoded, m_Hex);
    const int side = sideBySide ? 1 : 0;
    SetSashGravity(g_TreeShare[side] > 0.0 ? g_TreeShare[side] : 0.5);
    // A sash the user moves sets the tree's share for this window and the next ones.
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this, side](wxSplitterEvent& event) {
        event.Skip();
        const int length = Length();
        // A pane squeezed below the splitter's minimum (the other pane maximised) reports a sash
        // beyond its length: no share.
        if (length > 0 && event.GetSashPosition() > 0 && event.GetSashPosition() < length) {
            g_TreeShare[side] = static_cast<double>(event.GetSashPosition()) / length;
            SetSashGravity(g_TreeShare[side]);
        }
    });
}

int CDecodeSplitterView::Length() const
{
    const wxSize size = GetClientSize();
    return GetSplitMode() == wxSPLIT_VERTICAL ? size.x : size.y;
}

void CDecodeSplitterView::ShareHalf()
{
    const int side = GetSplitMode() == wxSPLIT_VERTICAL ? 1 : 0;
    const int length = Length();
    SetSashPosition(g_TreeShare[side] > 0.0 ? PaneOfShare(g_TreeShare[side], length, GetSashSize())
                                            : DecodeSplitterFirstPane(length));
}

// ---- Tab pane ---------------------------------------------------------------------------------------

CPacketTabView::CPacketTabView(wxWindow* parent, CCaptureDocument* document) : wxNotebook(parent, wxID_ANY)
{
    m_Packets = new CPacketView(this, document);
    AddPage(m_Packets, "Packets");
    m_Diagnosis = new CDiagnosisView(this, document);
    AddPage(m_Diagnosis, "Diagnosis");
}

// ---- Packet window ----------------------------------------------------------------------------------

CPacketSplitterView::CPacketSplitterView(wxWindow* parent, CCaptureDocument* document)
    : CViewEx(parent, wxID_ANY), m_Document(document)
{
    // Made at a size that holds the list's tabs: GTK refuses to squeeze a notebook narrower than its
    // tabs, and the splitter sizes its panes from its own size even before it is laid out.
    m_Splitter = new CPaneSplitterWnd(this, false, wxID_ANY, wxDefaultPosition, wxSize(kShownSize * 2, kShownSize * 2));
    m_Splitter->SetMinSize(wxSize(2 * kMinimumPane, 2 * kMinimumPane));
    // A sash the user moves sets the list's share for this window and the next ones.
    m_Splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
        event.Skip();
        if (event.GetEventObject() != m_Splitter)
            return;
        const PACKET_LAYOUT& shape = PacketLayoutOf(m_Layout);
        const wxSize client = m_Splitter->GetClientSize();
        const int length = shape.SideBySide ? client.x : client.y;
        const int first = event.GetSashPosition();
        if (length <= 0 || first <= 0 || first >= length)
            return;
        const int list = shape.ListFirst ? first : length - first - m_Splitter->GetSashSize();
        g_ListShare[shape.SideBySide ? 1 : 0] = static_cast<double>(list) / length;
        m_Splitter->SetSashGravity(static_cast<double>(first) / length);
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Splitter, 1, wxEXPAND);
    SetSizer(sizer);
    // The list moves between the panes; it is made once, in place of the first blank pane.
    m_TabView = new CPacketTabView(m_Splitter, document);
    m_TabView->Diagnosis()->GoToPacket = [this](ULONGLONG number) { GoToPacketInList(number); };
    m_Splitter->ReplaceView(0, 0, m_TabView, false);
    m_DecodePane = m_Splitter->GetPane(1, 0);

    m_Messages.On(QRX_WM_SET_LAYOUT, [this](WPARAM layout, LPARAM mode) -> LRESULT {
        SetLayout(static_cast<int>(layout), static_cast<int>(mode));
        return 0;
    });
    // A window that is still being made is a few pixels large: the panes wait, hidden, for a size
    // that holds them.
    m_Splitter->Hide();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const wxSize size = event.GetSize();
        if (!m_Splitter->IsShown() && size.x >= kShownSize && size.y >= kShownSize) {
            m_Splitter->Show();
            Layout();
        }
        if (m_bSizesPending)
            CallAfter([this] { ApplyPaneSizes(); });
    });
    // Which pane's commands the menus reach: the decoded pane's while it had the focus last.
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        const wxWindow* focus = wxWindow::FindFocus();
        if (IsInside(focus, m_TabView))
            m_bDecodedActive = false;
        else if (Decoded() != nullptr && IsInside(focus, Decoded()))
            m_bDecodedActive = true;
    });
    // Clicks and keys say so too, where the focus events do not come (a window not yet activated).
    wxWindow* listWindow = PacketList()->Grid()->GetGridWindow();
    auto listClicked = [this](wxMouseEvent& event) {
        m_bDecodedActive = false;
        event.Skip();
    };
    listWindow->Bind(wxEVT_LEFT_DOWN, listClicked);
    listWindow->Bind(wxEVT_RIGHT_DOWN, listClicked);
    listWindow->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        m_bDecodedActive = false;
        event.Skip();
    });
    const APP_SETTINGS& settings = *m_Document->Services().Settings;
    SetLayout(ClampPacketLayout(settings.PacketLayout), ClampPaneMode(settings.PacketViewLayout));
    m_Document->AddObserver(this);
}

CPacketSplitterView::~CPacketSplitterView()
{
    m_Document->RemoveObserver(this);
}

// The packet list hears the same notice first and takes the document's rows anew.
void CPacketSplitterView::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    if (!notice.Has(DocumentChange::Reset))
        return;
    if (CDecodedPacketView* decoded = Decoded())
        decoded->ResetView();
    if (CHexPacketView* hex = Hex())
        hex->ResetView();
    ShowCurrentRowAgain();
}

CPacketView* CPacketSplitterView::PacketList() const
{
    return m_TabView->Packets();
}

CDecodedPacketView* CPacketSplitterView::Decoded() const
{
    if (auto* both = dynamic_cast<CDecodeSplitterView*>(m_DecodePane))
        return both->Decoded();
    return dynamic_cast<CDecodedPacketView*>(m_DecodePane);
}

CHexPacketView* CPacketSplitterView::Hex() const
{
    if (auto* both = dynamic_cast<CDecodeSplitterView*>(m_DecodePane))
        return both->Hex();
    return dynamic_cast<CHexPacketView*>(m_DecodePane);
}

wxWindow* CPacketSplitterView::CreateDecodePane(int mode, const PACKET_LAYOUT& layout)
{
    switch (mode) {
    case PANE_MODE_DECODED:
        return new CDecodedPacketView(m_Splitter, m_Document);
    case PANE_MODE_HEX:
        return new CHexPacketView(m_Splitter, m_Document);
    default:
        return new CDecodeSplitterView(m_Splitter, m_Document, layout.DecodeSideBySide);
    }
}

void CPacketSplitterView::SetLayout(int layout, int mode)
{
    layout = ClampPacketLayout(static_cast<DWORD>(layout));
    mode = ClampPaneMode(static_cast<DWORD>(mode));
    if (!LayoutRequestRebuilds(m_bFirstLayout, layout, mode, m_Layout, m_Mode))
        return;
    m_bFirstLayout = false;
    m_Layout = layout;
    m_Mode = mode;
    APP_SETTINGS& settings = *m_Document->Services().Settings;
    settings.PacketLayout = static_cast<DWORD>(layout);
    settings.PacketViewLayout = static_cast<DWORD>(mode);

    // The old panes unregister as they go; the new ones register as they are made.
    const PACKET_LAYOUT& shape = PacketLayoutOf(layout);
    wxWindowUpdateLocker freeze(this);
    wxWindow* old = m_DecodePane;
    wxWindow* decode = CreateDecodePane(mode, shape);
    m_DecodePane = decode;
    m_bDecodedActive = false;
    if (CDecodedPacketView* decoded = Decoded()) {
        decoded->Tree()->OnUserInput = [this] { m_bDecodedActive = true; };
        decoded->GoToPacket = [this](ULONGLONG number) { GoToPacketInList(number); };
    }
    if (CHexPacketView* hex = Hex())
        hex->GoToPacket = [this](ULONGLONG number) { GoToPacketInList(number); };
    m_Splitter->SetOrientation(shape.SideBySide);
    wxWindow* first = shape.ListFirst ? static_cast<wxWindow*>(m_TabView) : decode;
    wxWindow* second = shape.ListFirst ? decode : static_cast<wxWindow*>(m_TabView);
    // Slot by slot, the old pane still in its slot: the list may move from one slot to the other.
    if (m_Splitter->GetWindow1() != first)
        m_Splitter->ReplaceWindow(m_Splitter->GetWindow1(), first);
    if (m_Splitter->GetWindow2() != second)
        m_Splitter->ReplaceWindow(m_Splitter->GetWindow2(), second);
    old->Destroy();
    decode->Show();
    m_TabView->Show();
    m_bSizesPending = true;
    ApplyPaneSizes();

    // The list keeps its row; the new panes show the document's selected packet.
    DWORD selected[2] = {0, 0};
    m_Document->GetSelectedPacket(selected);
    if ((selected[0] | selected[1]) != 0)
        m_Document->SetSelectedPacket(selected[0], selected[1]);
}

// Go to Packet Number... of a pane selects the row in the list, and the panes follow.
void CPacketSplitterView::GoToPacketInList(ULONGLONG number)
{
    if (PacketList()->GoToPacket(number))
        PacketList()->Grid()->OnRowChange(PacketList()->Grid()->GetGridCursorRow());
}

void CPacketSplitterView::ApplyPaneSizes()
{
    const PACKET_LAYOUT& shape = PacketLayoutOf(m_Layout);
    const wxSize client = m_Splitter->GetClientSize();
    const int length = shape.SideBySide ? client.x : client.y;
    int list = PacketListPaneSize(length);
    if (list < 0)
        return;
    const double share = g_ListShare[shape.SideBySide ? 1 : 0];
    if (share > 0.0)
        list = PaneOfShare(share, length, m_Splitter->GetSashSize());
    m_bSizesPending = false;
    const int first = PacketSashPosition(shape, length, list, m_Splitter->GetSashSize());
    m_Splitter->SetSashPosition(first);
    // The panes keep their shares as the window grows or shrinks: the list does not leave the room a
    // hidden pane of the main window gives to the decode pane alone.
    m_Splitter->SetSashGravity(static_cast<double>(first) / length);
    // The decode pane has its size now: the tree takes half of it.
    if (auto* both = dynamic_cast<CDecodeSplitterView*>(m_DecodePane))
        both->ShareHalf();
}

CDecodedPacketView* CPacketSplitterView::ActiveDecoded() const
{
    return m_bDecodedActive ? Decoded() : nullptr;
}

const VIEW_ACTION<CPacketSplitterView> CPacketSplitterView::kActions[] = {
    {ID_PACKET_LAYOUT_1, &CPacketSplitterView::ChangeShape},     {ID_PACKET_LAYOUT_2, &CPacketSplitterView::ChangeShape},
    {ID_PACKET_LAYOUT_3, &CPacketSplitterView::ChangeShape},     {ID_PACKET_LAYOUT_4, &CPacketSplitterView::ChangeShape},
    {ID_PACKET_LAYOUT_5, &CPacketSplitterView::ChangeShape},     {ID_DECODED_PACKET_VIEW, &CPacketSplitterView::ChangeShape},
    {ID_HEX_PACKET_VIEW, &CPacketSplitterView::ChangeShape},     {ID_BOTH_PACKET_VIEWS, &CPacketSplitterView::ChangeShape},
};

const CViewCommandTable<CPacketSplitterView, PACKET_WINDOW_STATE>& CPacketSplitterView::Commands()
{
    static const CViewCommandTable<CPacketSplitterView, PACKET_WINDOW_STATE> table(PacketWindowCommandRules(),
                                                                                  kActions);
    return table;
}

CViewEx* CPacketSplitterView::ActivePane() const
{
    if (CDecodedPacketView* decoded = ActiveDecoded())
        return decoded;
    // The list's tab shows the diagnosis events: their view answers the commands.
    const int tab = m_TabView->GetSelection();
    if (tab != wxNOT_FOUND && m_TabView->GetPage(static_cast<size_t>(tab)) == m_TabView->Diagnosis())
        return m_TabView->Diagnosis();
    return PacketList();
}

// The window's own table first (layouts and pane modes), then the pane whose commands run.
bool CPacketSplitterView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    if (Commands().Answer(PACKET_WINDOW_STATE{m_Layout, m_Mode}, command, enabled, checked))
        return true;
    return ActivePane()->GetCommandState(command, enabled, checked);
}

bool CPacketSplitterView::RunCommand(UINT command)
{
    if (Commands().Holds(command))
        return Commands().Run(*this, PACKET_WINDOW_STATE{m_Layout, m_Mode}, command);
    return ActivePane()->RunCommand(command);
}

// Posted: the pane whose menu chose the command may be one that the rebuild destroys.
void CPacketSplitterView::ChangeShape(UINT command)
{
    LAYOUT_REQUEST request{};
    if (LayoutRequestOfCommand(command, m_Layout, m_Mode, &request))
        m_Messages.PostMessage(QRX_WM_SET_LAYOUT, static_cast<WPARAM>(request.Layout), request.Mode);
}

void CPacketSplitterView::ResetView()
{
    PacketList()->ResetView();
    if (CDecodedPacketView* decoded = Decoded())
        decoded->ResetView();
    ShowCurrentRowAgain();
}

// A list that keeps its rows (a file whose rows showed while it loaded, emptied panes after the load)
// shows its current row's frame again in the emptied panes.
void CPacketSplitterView::ShowCurrentRowAgain()
{
    CPacketListGrid* grid = PacketList()->Grid();
    PACKET_INDEX_RECORD record{};
    if (grid->GetCurrentRecord(&record))
        grid->OnRowChange(grid->GetGridCursorRow());
}

wxPrintout* CPacketSplitterView::CreatePrintout(const wxString& tabLabel)
{
    if (CDecodedPacketView* decoded = ActiveDecoded())
        return decoded->CreatePrintout();
    return PacketList()->CreatePrintout(tabLabel);
}
