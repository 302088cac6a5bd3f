#pragma once
// The packet list's long commands: select related packets, hide a conversation and copy the selected
// rows run on the list's worker (CPacketListWorker) while the main frame's status bar shows their
// progress; Escape in the list stops a run. Follow Stream opens the follow-stream window on the
// current packet. The worker's answer is applied to the grid here, on the user-interface thread.
#include <memory>

#include <wx/event.h>
#include <wx/window.h>

#include "CoreMessageTarget.h"
#include "PacketIndexRecord.h"
#include "PacketListOperations.h"
#include "WinTypes.h"

class CPacketListGrid;
class CPacketView;
class CCaptureDocument;

class CPacketListCommands : public wxEvtHandler {
public:
    CPacketListCommands(CPacketView* view, CPacketListGrid* grid, CCaptureDocument* document);
    // Stops a run and waits for it: the grid outlives this object.
    ~CPacketListCommands() override;

    // Starts the run of command (a select-related command, hide conversation or copy) or opens
    // Follow Stream; the packet view's command table has allowed it.
    void Run(UINT command);

    // Hides every row of the record's conversation (the follow-stream window's "Filter out this
    // Stream"); false while another run is busy.
    bool HideConversation(const PACKET_INDEX_RECORD& record);
    bool IsBusy() const { return m_Worker.IsBusy(); }
    // Asks the current run to end at its next row.
    void Stop() { m_Worker.RequestStop(); }

    // The outcome of the last finished run (for the window tests).
    const PACKET_LIST_OUTCOME& LastOutcome() const { return m_LastOutcome; }

private:
    bool Start(const PACKET_LIST_JOB& job);
    void OnFinished();
    void OnKeyDown(wxKeyEvent& event);
    void ApplySelection(const std::vector<bool>& selected);
    void OpenFollowStream();

    CPacketView* m_View;
    CPacketListGrid* m_Grid;
    CCaptureDocument* m_Document;
    CCoreMessageTarget m_Messages{this};
    CPacketListWorker m_Worker;
    PACKET_LIST_OUTCOME m_LastOutcome;
};
