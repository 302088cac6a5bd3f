#pragma once
// The lower pane of a statistics window without its window: the summary of the one record selected
// in the list above it. The list hands over a copy of the selected record; the pane keeps that copy
// and, after every refresh of the list, replaces it with the current version from the document's
// table while the table still holds the record (a record that left the table stays shown with the
// values it had). A paused pane follows new selections but not refreshes. Its commands, toolbar,
// context menu and save dialogs are tables the window reads.
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "CommandTable.h"
#include "RecordSummaryRows.h"
#include "ViewSaveDialogs.h"
#include "WinTypes.h"

class CContextMenu;
class CCaptureDocument;

// The record a summary pane holds, of its kind's type.
union SUMMARY_HELD_RECORD {
    NODE_STATISTICS Node;
    MAC_ADDRESS_STATISTICS MacAddress;
    ADDRESS_PAIR_STATISTICS Pair;  // a conversation or a port activity pair
    TCP_PAIR_STATISTICS Connection;
    PROTOCOL_STATISTICS Protocol;
};

// A selected record as the list hands it to the summary pane: a copy carried by value, so that the
// message that brings it holds no pointer.
struct SUMMARY_SELECTION {
    SUMMARY_HELD_RECORD Record{};
    size_t Bytes = 0;
};
SUMMARY_SELECTION MakeSummarySelection(const NODE_STATISTICS& record);
SUMMARY_SELECTION MakeSummarySelection(const MAC_ADDRESS_STATISTICS& record);
SUMMARY_SELECTION MakeSummarySelection(const ADDRESS_PAIR_STATISTICS& record);
SUMMARY_SELECTION MakeSummarySelection(const TCP_PAIR_STATISTICS& record);
SUMMARY_SELECTION MakeSummarySelection(const PROTOCOL_STATISTICS& record);

class CStatisticsSummaryModel {
public:
    explicit CStatisticsSummaryModel(SummaryRecordKind kind);
    CStatisticsSummaryModel(const CStatisticsSummaryModel&) = delete;
    CStatisticsSummaryModel& operator=(const CStatisticsSummaryModel&) = delete;

    SummaryRecordKind Kind() const { return m_Rows->Kind(); }
    CRecordSummaryRows& Rows() { return *m_Rows; }
    const CRecordSummaryRows& Rows() const { return *m_Rows; }

    // A new selection: bytes must be the kind's record size (else FALSE and nothing changes). The
    // grid forgets the names of the previous record; a record with a first-seen time is brought up
    // to date from source.Document's table (when it still holds it) and shown. Shown also while
    // paused.
    BOOL ShowItem(const SUMMARY_SOURCE& source, const void* record, size_t bytes);
    BOOL ShowItem(const SUMMARY_SOURCE& source, const SUMMARY_SELECTION& selection)
    {
        return ShowItem(source, &selection.Record, selection.Bytes);
    }
    // The list refreshed: unless paused, the held record's current version is shown.
    void Refresh(const SUMMARY_SOURCE& source);
    // The window's contents were reset: no record, and the grid shows its empty state.
    void ResetView(const SUMMARY_SOURCE& source);

    // "Pause Active View": pauses, or resumes; TRUE when it resumed, and the window then asks for a
    // refresh at once.
    BOOL TogglePause();
    BOOL IsPaused() const { return m_bPaused; }

    // A record is held while its first-seen time is not zero.
    BOOL HasRecord() const;
    // The held record: the list's copy brought up to date from the table, without the grid's rates.
    const void* GetHeldRecord() const { return &m_Held; }
    // Whether the last look-up found the record in the document's table.
    BOOL WasFoundInTable() const { return m_bFound; }

private:
    // Replaces the held record with the table's version; TRUE when the table holds it.
    BOOL LookupHeld(CCaptureDocument* document);
    void Show(const SUMMARY_SOURCE& source);

    std::unique_ptr<CRecordSummaryRows> m_Rows;
    SUMMARY_HELD_RECORD m_Held{};
    BOOL m_bPaused = FALSE;
    BOOL m_bFound = FALSE;
};

// ---- Commands ------------------------------------------------------------------------------------

struct SUMMARY_VIEW_STATE {
    bool Paused = false;
};
// Print and its preview, copy, the three exports, Pause (checked while paused), Expand and Collapse
// All, Maximize and Restore: every one can always be chosen.
std::span<const COMMAND_RULE<SUMMARY_VIEW_STATE>> SummaryViewCommandRules();
// The same for the counter grids of the "Properties" pane, which have no panes to maximise or restore.
std::span<const COMMAND_RULE<SUMMARY_VIEW_STATE>> CounterGridCommandRules();

// The toolbar, left to right; 0 stands for a separator.
std::span<const UINT> SummaryViewToolbar();

// The context menu: the first commands with the main menu's texts and states, the last four with
// texts of their own; without the two pane commands for a grid that is no pane of a splitter (the
// Properties pane's).
void BuildSummaryViewContextMenu(CContextMenu* menu, bool withPanes = true);

// The save dialog of an export command.
using SUMMARY_SAVE_DIALOG = VIEW_SAVE_DIALOG;
// The dialog of 32864, 32863 or 32892; null for any other command.
const SUMMARY_SAVE_DIALOG* FindSummarySaveDialog(UINT command);

// The text an export command writes of rows: tab-delimited, HTML (titled with the document's title
// and the label of the window's tab) or XML (its root named after the tab's label); empty for any
// other command.
std::string BuildSummaryExport(UINT command, const CSummaryGridRows& rows, const std::string& documentTitle,
                               const std::string& tabLabel);
// Writes that text to path, readable by the user only, replacing an older file whole; FALSE when
// the command is no export or the file could not be written.
BOOL SaveSummaryExport(UINT command, const CSummaryGridRows& rows, const std::string& path,
                       const std::string& documentTitle, const std::string& tabLabel);
