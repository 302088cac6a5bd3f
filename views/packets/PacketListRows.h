#pragma once
// The rows of a capture window's packet list, without a window: one row per record of the
// document's packet index, each formatted into its eleven cell texts and colours when first asked
// for and kept until the next refresh, so a repaint costs a look-up. The summary column is built
// from the stored frame by the list's own summary builder and decoders.
//
// User-interface thread only: the grid asks for the rows it paints.
#include <array>
#include <string>
#include <vector>

#include "PacketIndexRecord.h"
#include "PacketSummaryLine.h"
#include "StoredFrames.h"
#include "WinTypes.h"

class CCaptureDocument;
class CLocaleFormatter;
class CNetworkNames;
class CProtocolStyles;

enum class PacketListColumn : int {
    Sequence,
    Source,
    Destination,
    Summary,
    Size,
    Cumulative,
    IPID,
    VLAN,
    DeltaTime,
    RelativeTime,
    AbsoluteTime,
    Count
};
constexpr int PACKET_LIST_COLUMN_COUNT = static_cast<int>(PacketListColumn::Count);

struct PACKET_LIST_COLUMN {
    const char* Heading;
    bool RightAligned;
    int Width;  // pixels
    // The widest text the column shows, where its stated width may not hold it in every font.
    const char* Widest = nullptr;
};
extern const PACKET_LIST_COLUMN PACKET_LIST_COLUMNS[PACKET_LIST_COLUMN_COUNT];

// The background of a highlighted row that is neither selected nor current.
constexpr COLORREF PACKET_LIST_HIGHLIGHT_COLOUR = 0x00C7F1FC;  // RGB(252, 241, 199)
// PACKET_INDEX_RECORD::Flags bit of a highlighted row: the stored record keeps the mark in its first word.
constexpr BYTE INDEX_FLAG_HIGHLIGHTED = INDEX_FLAG_RESERVED_SET;
// Room of one frame copied out of the store: the record header and up to 2049 frame bytes.
constexpr DWORD PACKET_LIST_FRAME_BYTES = 2105;

struct PACKET_LIST_ROW {
    LONG Row = -1;
    PACKET_INDEX_RECORD Record{};
    std::array<std::string, PACKET_LIST_COLUMN_COUNT> Cells;
    COLORREF TextColour = 0;  // the protocol's colour
    bool Highlighted = false;
};

// What the rows read; everything is owned elsewhere and outlives the rows. Null names, styles or
// formatter give plain addresses, black text and unformatted numbers.
struct PACKET_LIST_CONTEXT {
    CCaptureDocument* Document = nullptr;
    const CLocaleFormatter* Formatter = nullptr;
    CNetworkNames* Names = nullptr;
    const CProtocolStyles* Styles = nullptr;
};

class CPacketListRows {
public:
    explicit CPacketListRows(const PACKET_LIST_CONTEXT& context);
    CPacketListRows(const CPacketListRows&) = delete;
    CPacketListRows& operator=(const CPacketListRows&) = delete;

    void SetSummaryOptions(const PACKET_SUMMARY_OPTIONS& options);
    CPacketSummaryBuilder& GetSummaryBuilder() { return m_Builder; }

    // The packet index's visible record count.
    LONG GetRowCount() const;
    // The formatted row, or null beyond the index.
    const PACKET_LIST_ROW* GetRow(LONG row);
    // The same for painting, which never waits for the capture threads: a row not formatted yet
    // whose store or index a capture thread holds at the moment is null with *deferred set, for the
    // caller to paint again a moment later.
    const PACKET_LIST_ROW* GetRowNoWait(LONG row, bool* deferred);
    // Forgets every formatted row: the index or the names changed.
    void Invalidate();
    // The row's index record; FALSE beyond the index.
    BOOL GetRecord(LONG row, PACKET_INDEX_RECORD* out) const;
    // Copies the row's stored frame record into buffer (PACKET_LIST_FRAME_BYTES); its length, or 0
    // when the frame has left the store.
    DWORD ReadFrame(LONG row, const PACKET_INDEX_RECORD& record, BYTE* buffer) const;
    // The summary line of the row's frame; empty when it has left the store.
    char* BuildSummary(LONG row, const PACKET_INDEX_RECORD& record, char* text);
    // The row that shows the packet with this number, or -1.
    LONG FindRowOfPacket(ULONGLONG number) const;

    // ---- Highlighting (the flag lives in the packet index, shared by every view of the document)
    // Flips the flag of row; FALSE beyond the index.
    BOOL ToggleHighlight(LONG row);
    // Sets the flag of every row in rows (ascending).
    void HighlightRows(const std::vector<int>& rows);
    // Sets (or clears) the flag of every row.
    void SetAllHighlights(bool on);
    // The highlighted row that a move reaches from current (-1: none): first, last, or the next or
    // previous one with wrapping; -1 when there is none (for next and previous: none but current).
    enum class Move { First, Last, Next, Previous };
    LONG FindHighlighted(Move move, LONG current) const;
    // The same over a set of rows (the selection), given as a flag per row.
    static LONG FindFlagged(const std::vector<bool>& flags, Move move, LONG current);

    // ---- Hiding: rows of the index are hidden from every view; the stored frames stay
    // Hides the rows whose flag is hideFlagged (rows beyond flags count as unflagged).
    void HideRows(const std::vector<bool>& flags, bool hideFlagged);
    void UnhideAll();
    BOOL HasHiddenRows() const;

private:
    void Format(LONG row, PACKET_LIST_ROW* out);
    // Changes the highlight flag of row under the caller's lock; TRUE when it changed.
    bool ChangeHighlight(LONG row, int change);

    PACKET_LIST_CONTEXT m_Context;
    CPacketSummaryBuilder m_Builder;
    CPacketSummaryDecoders m_Decoders{m_Builder};
    // Rows by row number modulo the size: the rows on screen and around them.
    std::vector<PACKET_LIST_ROW> m_Cache;
};
