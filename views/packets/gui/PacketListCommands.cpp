#include "PacketListCommands.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "ApplicationInfo.h"
#include "CommandIds.h"
#include "FollowStreamDialog.h"
#include "PacketListGrid.h"
#include "PacketView.h"
#include "WindowMessages.h"
#include "CaptureDocument.h"
#include "WindowText.h"

CPacketListCommands::CPacketListCommands(CPacketView* view, CPacketListGrid* grid, CCaptureDocument* document)
    : m_View(view),
      m_Grid(grid),
      m_Document(document),
      m_Worker(*document, &m_Messages, document->GetContext().MainWindow)
{
    const VIEW_SERVICES& services = document->Services();
    PACKET_LIST_COPY_CONTEXT copy;
    copy.Rows.Document = document;
    copy.Rows.Formatter = services.Formatter;
    copy.Rows.Names = services.Names;
    copy.Rows.Styles = services.Styles;
    copy.Ports = services.Ports;
    m_Worker.SetCopyContext(copy);

    m_Messages.On(QRX_WM_WORKER_UPDATE, [this](WPARAM what, LPARAM value) -> LRESULT {
        if (what == WORKER_UPDATE_FIRST_MATCH)
            m_Grid->GotoRowQuietly(static_cast<int>(value));
        else if (what == WORKER_UPDATE_FINISHED)
            OnFinished();
        return 0;
    });
    m_Grid->Bind(wxEVT_KEY_DOWN, &CPacketListCommands::OnKeyDown, this);
}

void CPacketListCommands::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && IsBusy()) {
        Stop();
        return;
    }
    event.Skip();
}

CPacketListCommands::~CPacketListCommands()
{
    m_Grid->Unbind(wxEVT_KEY_DOWN, &CPacketListCommands::OnKeyDown, this);
    m_Worker.RequestStop();
    if (m_Worker.IsBusy())
        m_Worker.TakeOutcome();
}

void CPacketListCommands::Run(UINT command)
{
    if (command == ID_FOLLOW_STREAM) {
        OpenFollowStream();
        return;
    }
    PACKET_LIST_JOB job;
    job.Command = command;
    if (command == ID_EDIT_COPY) {
        job.Selected.assign(static_cast<size_t>(m_Grid->GetNumberRows()), false);
        for (int row : m_Grid->SelectedRows())
            if (row >= 0 && static_cast<size_t>(row) < job.Selected.size())
                job.Selected[static_cast<size_t>(row)] = true;
    } else if (!m_Grid->GetCurrentRecord(&job.Reference)) {
        return;
    }
    Start(job);
}

bool CPacketListCommands::HideConversation(const PACKET_INDEX_RECORD& record)
{
    PACKET_LIST_JOB job;
    job.Command = ID_HIDE_CONVERSATION;
    job.Reference = record;
    return Start(job);
}

bool CPacketListCommands::Start(const PACKET_LIST_JOB& job)
{
    if (!m_Worker.Start(job))
        return false;
    m_Grid->SetFocus();
    return true;
}

void CPacketListCommands::OnFinished()
{
    if (!m_Worker.IsBusy())
        return;
    m_LastOutcome = m_Worker.TakeOutcome();
    const PACKET_LIST_OUTCOME& outcome = m_LastOutcome;
    if (!outcome.Ran)
        return;
    if (outcome.Command == ID_EDIT_COPY) {
        if (outcome.Copy.FirstRow < 0)
            return;
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(WindowText(outcome.Copy.Text)));
            wxTheClipboard->Close();
        }
        m_Grid->ClearSelection();
        m_Grid->GotoRowQuietly(static_cast<int>(outcome.Copy.FirstRow));
        if (outcome.Copy.Limited)
            wxMessageBox(wxString::FromUTF8(FormatCopyLimitMessage()), APPLICATION_TITLE, wxOK | wxICON_INFORMATION,
                         m_View);
        return;
    }
    ApplySelection(outcome.Selected);
    if (outcome.Command == ID_HIDE_CONVERSATION && !outcome.Stopped)
        m_View->RunCommand(ID_HIDE_SELECTED);
}

void CPacketListCommands::ApplySelection(const std::vector<bool>& selected)
{
    const int rows = m_Grid->GetNumberRows();
    const int columns = m_Grid->GetNumberCols();
    m_Grid->BeginBatch();
    m_Grid->ClearSelection();
    // One block per run of selected rows: a capture's conversation is mostly runs.
    int row = 0;
    const int limit = std::min(rows, static_cast<int>(selected.size()));
    while (row < limit) {
        if (!selected[static_cast<size_t>(row)]) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < limit && selected[static_cast<size_t>(last + 1)])
            ++last;
        m_Grid->SelectBlock(row, 0, last, columns - 1, true);
        row = last + 1;
    }
    m_Grid->EndBatch();
    m_Grid->ForceRefresh();
}

void CPacketListCommands::OpenFollowStream()
{
    PACKET_INDEX_RECORD record{};
    if (!m_Grid->GetCurrentRecord(&record))
        return;
    wxWeakRef<CPacketView> view(m_View);
    auto* dialog = new CFollowStreamDialog(wxGetTopLevelParent(m_View), m_Document, record,
                                           [view](const PACKET_INDEX_RECORD& conversation) {
                                               if (view)
                                                   view->Operations().HideConversation(conversation);
                                           });
    dialog->Show();
}
