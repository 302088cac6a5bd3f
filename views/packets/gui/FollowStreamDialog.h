#pragma once
// "Follow Stream": the payload of one conversation of a capture window as text, side A on grey and
// side B in green, shown as ASCII, hex, automatically or as C arrays, for both directions or one.
// The frames are collected by a scan thread (CFollowStreamScan) while the window stays responsive;
// the text is built by CFollowStreamText. Modeless; it deletes itself when closed, and closes with
// the capture window that owns it.
#include <functional>
#include <memory>

#include <wx/dialog.h>
#include <wx/fdrepdlg.h>

#include "CoreMessageTarget.h"
#include "FollowStream.h"
#include "PacketIndexRecord.h"

class wxButton;
class wxChoice;
class wxRadioButton;
class wxStyledTextCtrl;
class CCaptureDocument;

class CFollowStreamDialog : public wxDialog {
public:
    // Hides the conversation's frames in the packet list the window was opened from.
    using FilterOut = std::function<void(const PACKET_INDEX_RECORD&)>;

    // record: the index record of a frame of the conversation, whose source becomes side A. Without
    // filterOut the window has no "Filter out this Stream" button.
    CFollowStreamDialog(wxWindow* parent, CCaptureDocument* document, const PACKET_INDEX_RECORD& record,
                        FilterOut filterOut = {});
    ~CFollowStreamDialog() override;

    // ---- What the buttons do, callable by the tests
    void SetMode(FollowMode mode);
    void SetDirection(FollowDirection direction);
    // Selects the next match after (or before) the selection; false when there is none.
    bool FindNext(const wxString& what, bool down, bool matchCase);
    void FilterOutStream();

    bool IsScanning() const { return m_Scan.IsRunning(); }
    const CFollowStreamText& Text() const { return m_Text; }
    wxStyledTextCtrl* Editor() const { return m_Editor; }
    wxChoice* DirectionBox() const { return m_Direction; }
    bool WasLimited() const { return m_bLimited; }

private:
    void CreateControls(bool withFilter);
    void OnScanFinished();
    void Rebuild();
    void ShowText();
    void EnableChoices(bool enable);
    void OnFind(wxFindDialogEvent& event);
    void OnSave();
    void OnPrint();

    CCaptureDocument* m_Document;
    PACKET_INDEX_RECORD m_FrameRecord;
    FOLLOW_CONVERSATION m_Conversation;
    FilterOut m_FilterOut;
    std::vector<FOLLOW_FRAME> m_Frames;
    CFollowStreamText m_Text;
    bool m_bLimited = false;

    wxStyledTextCtrl* m_Editor = nullptr;
    wxChoice* m_Direction = nullptr;
    wxRadioButton* m_Modes[4] = {};
    wxFindReplaceData m_FindData;
    wxFindReplaceDialog* m_FindDialog = nullptr;

    CCoreMessageTarget m_Messages{this};
    CFollowStreamScan m_Scan;
};
