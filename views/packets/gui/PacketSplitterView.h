#pragma once
// The packet tab of a capture window: the packet list (with its "Packets" and "Diagnosis" tabs) and
// the decode pane in a two-pane splitter, in one of five layouts, the decode pane showing the decoded
// tree, the hex dump or both. A layout or pane-mode command rebuilds the decode pane and moves the
// list's pane; the packet list itself is kept, so its selection, hidden rows and highlights stay,
// and the new panes show the document's selected packet.
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/splitter.h>

#include "CoreMessageTarget.h"
#include "DocumentNotice.h"
#include "PacketLayouts.h"
#include "PacketPaneCommandRules.h"
#include "ViewCommands.h"
#include "ViewEx.h"
#include "WinTypes.h"

class CDecodedPacketView;
class CDiagnosisView;
class CHexPacketView;
class CPacketView;
class CPaneSplitterWnd;
class CCaptureDocument;

// The decode pane in pane mode 2: the decoded tree first and the hex dump second, one above the
// other or side by side; the tree gets half the length plus one pixel.
class CDecodeSplitterView : public wxSplitterWindow {
public:
    CDecodeSplitterView(wxWindow* parent, CCaptureDocument* document, bool sideBySide);

    CDecodedPacketView* Decoded() const { return m_Decoded; }
    CHexPacketView* Hex() const { return m_Hex; }
    // The tree gets half the splitter's length and a pixel; the owner calls it once the splitter has
    // its real size.
    void ShareHalf();

private:
    // The splitter's length across its panes.
    int Length() const;

    CDecodedPacketView* m_Decoded = nullptr;
    CHexPacketView* m_Hex = nullptr;
};

// The tab pane of the packet list: "Packets" and "Diagnosis".
class CPacketTabView : public wxNotebook {
public:
    CPacketTabView(wxWindow* parent, CCaptureDocument* document);

    CPacketView* Packets() const { return m_Packets; }
    CDiagnosisView* Diagnosis() const { return m_Diagnosis; }

private:
    CPacketView* m_Packets = nullptr;
    CDiagnosisView* m_Diagnosis = nullptr;
};

class CPacketSplitterView : public CViewEx, private IDocumentObserver {
public:
    CPacketSplitterView(wxWindow* parent, CCaptureDocument* document);
    ~CPacketSplitterView() override;

    // Builds the panes for layout and pane mode unless they are the window's own already (the
    // first build always happens). Out-of-range values are taken as the defaults.
    void SetLayout(int layout, int mode);
    int GetLayout() const { return m_Layout; }
    int GetPaneMode() const { return m_Mode; }

    CPaneSplitterWnd* Splitter() const { return m_Splitter; }
    CPacketTabView* TabView() const { return m_TabView; }
    CPacketView* PacketList() const;
    // The panes of the current layout; null for a pane the pane mode does not show.
    CDecodedPacketView* Decoded() const;
    CHexPacketView* Hex() const;
    wxWindow* DecodePane() const { return m_DecodePane; }

    // The commands of the packet tab: layouts and pane modes here, the others to the pane that had
    // the focus last (the decoded pane, else the packet list). False when no pane runs the command.
    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;
    void ResetView() override;
    wxPrintout* CreatePrintout(const wxString& tabLabel);

private:
    static const VIEW_ACTION<CPacketSplitterView> kActions[];
    static const CViewCommandTable<CPacketSplitterView, PACKET_WINDOW_STATE>& Commands();
    void ChangeShape(UINT command);
    // The pane whose commands run: the decoded pane when it had the focus last.
    CDecodedPacketView* ActiveDecoded() const;
    // That pane, else the packet list.
    CViewEx* ActivePane() const;
    wxWindow* CreateDecodePane(int mode, const PACKET_LAYOUT& layout);
    void ApplyPaneSizes();
    void GoToPacketInList(ULONGLONG number);
    void ShowCurrentRowAgain();
    // A Reset notice empties the decoded pane.
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override;

    CCaptureDocument* m_Document;
    CPaneSplitterWnd* m_Splitter = nullptr;
    CPacketTabView* m_TabView = nullptr;
    wxWindow* m_DecodePane = nullptr;
    int m_Layout = 0;
    int m_Mode = PANE_MODE_BOTH;
    bool m_bFirstLayout = true;
    bool m_bSizesPending = true;
    bool m_bDecodedActive = false;
    CCoreMessageTarget m_Messages{this};
};
