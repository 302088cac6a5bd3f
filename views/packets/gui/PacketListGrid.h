#pragma once
// The grid of the packet list: one row per record of the capture document's packet index, drawn in
// the colour of its protocol on the highlight colour of highlighted frames. The rows are formatted
// by CPacketListRows, once per refresh, and the control asks only for the rows on screen.
#include <memory>
#include <string>

#include <wx/timer.h>

#include "ListGridCtrl.h"
#include "PacketListRows.h"

class CCaptureDocument;

class CPacketListGrid : public CListGridCtrl {
public:
    CPacketListGrid(wxWindow* parent, wxWindowID id, CCaptureDocument* document, const PACKET_LIST_CONTEXT& context);
    ~CPacketListGrid() override;

    CPacketListRows& Rows() { return m_Rows; }
    CCaptureDocument* Document() const { return m_Document; }

    // Re-reads the row count from the document; with follow set and frames added since the last
    // refresh, the last row becomes the current row. Formatted rows are dropped. When the current
    // row now holds another packet than the one last told (a full ring moved on), the document is
    // told the row's packet.
    void RefreshRows(bool follow);
    // No rows, and the document's packet index is emptied.
    void ResetRows();
    // Makes row current and visible without changing which rows are selected.
    void GotoRowQuietly(int row);
    // Selects exactly the rows that were not selected; the first of them, or -1 when none.
    int InvertSelection();
    // The protocol colour of the row, for the HTML export.
    std::string GetRowColor(int row) override;
    std::string DrawnRowLook(int row) override;
    // The current row's index record; FALSE without rows or a current row.
    BOOL GetCurrentRecord(PACKET_INDEX_RECORD* out);
    // The packet of the new current row is told to the document when the list is on screen.
    void OnRowChange(int row);

private:
    class Table;
    // Paints the row again shortly: the capture threads held what it needed while it was painted.
    void RepaintLater(int row);
    // Tells the document the packet of row when the list is on screen: always, or only when it is
    // not the packet told last.
    void TellRowPacket(int row, bool always);

    CCaptureDocument* m_Document;
    CPacketListRows m_Rows;
    Table* m_Table = nullptr;  // owned by the control
    DWORD m_LastAddedCount = 0;
    ULONGLONG m_ToldPacket = 0;  // the packet number last told to the document; 0 for none
    wxTimer m_Repaint;
    int m_DeferredFirst = -1;  // the rows RepaintLater was asked for since the last repaint
    int m_DeferredLast = -1;
    wxTimer m_RowRetry;      // a new current row whose record a capture thread kept back
    int m_PendingRow = -1;
};
