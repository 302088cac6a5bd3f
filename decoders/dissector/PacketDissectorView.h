#pragma once
// The decoded tree of one packet, as a model: it owns the member decoders and the tree, walks a
// frame layer by layer into the tree (the packet dissector), and routes the messages that bind tree
// lines to bytes to the hex pane. The window that draws the tree wraps this class; what it needs of
// the window (the first visible line, the selected lines) it keeps here as state the window sets.
#include <cstdint>
#include <string>
#include <vector>

#include "DecoderSet.h"
#include "DecoderSlot.h"
#include "ICMPDecoder.h"
#include "IGMPDecoder.h"
#include "IPv4Decoder.h"
#include "IPv6Decoder.h"
#include "OXTreeCtrl.h"
#include "PacketSummaryTexts.h"
#include "ProtocolDecoder.h"
#include "TransportDispatchTable.h"
#include "WindowHandle.h"
#include "WinTypes.h"

class CNetworkNames;
class CPacket;
class CPortDefinitions;

// The tree's columns as the window creates them.
struct DECODE_TREE_COLUMN {
    const char* title;
    int width;
    bool rightAligned;
};
constexpr DECODE_TREE_COLUMN DECODE_TREE_COLUMNS[TREE_COLUMN_COUNT] = {
    {"Element", 260, false},
    {"Offset ", 50, true},
    {"Value", 580, false},
};

class CPacketDissectorView : public CDecoderDirectory {
public:
    CPacketDissectorView();
    virtual ~CPacketDissectorView() = default;
    CPacketDissectorView(const CPacketDissectorView&) = delete;
    CPacketDissectorView& operator=(const CPacketDissectorView&) = delete;

    // ---- Set-up by the owning view ------------------------------------------------------------
    // The hex pane (the document's relay, or the dialog's pane) for every line's byte range, and
    // whether the capture kept headers only; passed on to every member decoder.
    void SetOutputs(IWindowHandle* hexPane, BOOL headersOnly);
    void SetHeadersOnly(BOOL headersOnly);
    // The headers-only flag of the decoders for one frame: the capture's, or TRUE for a frame that
    // the capturing tool cut to a snapshot length (its wire length exceeds its captured length).
    void SetFrameHeadersOnly(BOOL headersOnly);
    void SetTimes(int64_t deltaTime, int64_t relativeTime);
    // Not owned; null: the English forms.
    void SetSummaryTexts(const IPacketSummaryTexts* texts) { m_SummaryTexts = texts; }
    // Not owned; null: no vendor names ("unknown vendor").
    void SetNetworkNames(const CNetworkNames* names)
    {
        m_Names = names;
        m_Decoders.SetNetworkNames(names);
    }
    // Not owned; the application's port definitions, for the transport dispatch.
    void SetPortDefinitions(const CPortDefinitions* ports)
    {
        m_PortDefinitions = ports;
        m_Transport.SetPortDefinitions(ports);
        m_Decoders.SetPortDefinitions(ports);
    }
    // Puts a decoder into its place in the dispatch (not owned) and gives it this view's outputs.
    void SetDecoder(DecoderSlot slot, CProtocolDecoder* decoder);
    CProtocolDecoder* GetDecoder(DecoderSlot slot) const override { return m_Slots[static_cast<int>(slot)]; }
    // Puts an application decoder into its place in the transport dispatch (not owned).
    void SetApplicationDecoder(ApplicationDecoder which, CProtocolDecoder* decoder) { m_Transport.SetDecoder(which, decoder); }
    CProtocolDecoder* GetApplicationDecoder(ApplicationDecoder which) const override { return m_Transport.GetDecoder(which); }

    COXTreeCtrl& GetTree() { return m_Tree; }
    const COXTreeCtrl& GetTree() const { return m_Tree; }

    // ---- The dissector ----------------------------------------------------------------------------
    // Rebuilds the tree for the packet; always 0.
    int DecodePacket(CPacket* packet);
    // The TCP or UDP header and what it carries, from the current offset; returns the new offset.
    int DecodeTransport(CPacket* packet, int unused, int ipProtocol);
    // The TCP or UDP header quoted in an ICMPv6 error, at the current offset; returns the new offset.
    int DecodeQuotedTransportHeader(CPacket* packet, int ipProtocol);
    int DecodeLLC(CPacket* packet, const BYTE* llc);
    HTREEITEM DecodeIPv6Header(const char* title, CPacket* packet, const BYTE* header, int frameLength);
    HTREEITEM DecodePPPoESession(CPacket* packet, const BYTE* payload, int frameLength);

    // ---- Line helpers on the view's tree, offset and frame --------------------------------------
    HTREEITEM AddProtocolNode(const char* title) { return m_Lines.AddProtocolNode(title); }
    HTREEITEM AddProtocolNodeOrHeadersOnly(const char* title, const BYTE* payload)
    {
        return m_Lines.AddProtocolNodeOrHeadersOnly(title, payload);
    }
    HTREEITEM AddField(const char* text, HTREEITEM parent, COLORREF colour) { return m_Lines.AddField(text, parent, colour); }
    int AddHexLines(HTREEITEM parent, const BYTE* data, UINT length) { return m_Lines.AddHexLines(parent, data, length); }
    void AddHexDump(HTREEITEM parent, const BYTE* data, int length) { m_Lines.AddHexDump(parent, data, length); }
    BOOL AddRawData(const char* title, HTREEITEM parent) { return m_Lines.AddRawData(title, parent); }
    static char* FillSpaces(char* buffer, int count) { return CProtocolDecoder::FillSpaces(buffer, count); }
    static char* FormatBitPattern(UINT value, int bytes, int bitCount, int lowBit, char* buffer)
    {
        return CProtocolDecoder::FormatBitPattern(value, bytes, bitCount, lowBit, buffer);
    }
    void AddBitFieldLines(HTREEITEM parent, const BYTE* data, int bytes, int bitCount, int lowBit,
                          std::span<const BIT_FIELD_ENTRY> table, BOOL bigEndian)
    {
        m_Lines.AddBitFieldLines(parent, data, bytes, bitCount, lowBit, table, bigEndian);
    }
    int GetOffset() const { return m_Lines.GetOffset(); }

    // ---- What the window does with the tree -----------------------------------------------------
    // The first visible line, as the window reports it and as RestoreTopLine asks it to scroll.
    void SetFirstVisibleItem(HTREEITEM item) { m_FirstVisible = item; }
    HTREEITEM GetFirstVisibleItem() const { return m_FirstVisible; }
    void SaveTopLine();
    void RestoreTopLine();
    int GetTopLineIndex() const { return m_TopLineIndex; }

    void SetItemSelected(HTREEITEM item, bool selected);
    bool IsItemSelected(HTREEITEM item) const;
    void ClearSelection() { m_Selected.clear(); }
    // Selects first, its following siblings and all their descendants, collapsed ones included.
    void SelectAllLines(COXTreeCtrl* tree, HTREEITEM first, int depth);
    // first and each following selected line: column 0, TAB, column 1, TAB, column 2, CR LF each.
    int CopyLinesToText(COXTreeCtrl* tree, HTREEITEM first, std::string* out) const;
    // code 2 expands, 1 collapses, every line with children from first and its siblings down.
    void ExpandOrCollapseAll(COXTreeCtrl* tree, HTREEITEM first, int code, int depth);

    // The hex pane is told the bytes of the selected line, and of each line as it is bound.
    void NotifyFieldSelected(FIELD_ITEM_DATA itemData);
    void PostFieldRange(HTREEITEM item, FIELD_ITEM_DATA range);
    void PostDecodeReset();

private:
    void AddPacketSummary(CPacket* packet);
    void DecodeMacHeader(CPacket* packet);
    void AddAddressLines(CPacket* packet, HTREEITEM node);
    void DecodeNetworkLayer(CPacket* packet);
    void DecodeOtherLlc(CPacket* packet, const BYTE* payload, UINT payloadLength);
    void DecodeUnknownEtherType(CPacket* packet);
    void DecodeIPv4(CPacket* packet);
    void DecodeIPv4Protocol(CPacket* packet, int protocol);
    void DecodeOtherIPProtocol(CPacket* packet, int protocol, const char* title);
    void DecodeIPv6(CPacket* packet);
    void DecodeXnsIdp(CPacket* packet, const BYTE* payload, UINT payloadLength);
    void DecodeICMPv6(CPacket* packet, const BYTE* payload);
    void DecodeICMPv6Error(CPacket* packet, int embedded, bool lengthTest);
    void DecodePPPoEDiscovery(CPacket* packet, const BYTE* payload, UINT payloadLength);
    void DecodePPPoESessionFrame(CPacket* packet, const BYTE* payload, UINT payloadLength);
    void DecodeCgmp(CPacket* packet, const BYTE* payload, UINT payloadLength);
    void AddFcsNode(CPacket* packet);

    // Attach, Recognise and Decode; FALSE when the decoder does not recognise the packet.
    BOOL TryDecoder(CProtocolDecoder* decoder, CPacket* packet);
    // The slot's decoder, tried; FALSE also when the slot is empty.
    BOOL TrySlot(DecoderSlot slot, CPacket* packet) { return TryDecoder(GetDecoder(slot), packet); }
    bool IsSlotEmpty(DecoderSlot slot) const { return GetDecoder(slot) == nullptr; }
    // The rest of the frame under a new top-level node with the given image; nothing when no byte remains.
    void DumpRestUnder(const char* title, int image = DECODE_IMAGE_PROTOCOL);
    void DumpRestFrom(HTREEITEM parent, int offset);
    bool BytesRemain() const { return m_Lines.GetOffset() < m_Lines.GetLength(); }
    HTREEITEM AddLinkNode(const char* title);
    char* VendorName(const BYTE* oui, char* out) const;
    void ForEachDecoder(void (*action)(CProtocolDecoder&, CPacketDissectorView&));
    void PostToHexPane(UINT message, WPARAM wParam, LPARAM lParam);
    int PositionOf(HTREEITEM item) const;
    HTREEITEM ItemAtPosition(int position) const;

    // The member decoders that this program provides so far; further classes take their slots.
    CIPv4Decoder m_IPv4;
    CIPv6Decoder m_IPv6;
    CICMPDecoder m_ICMP;
    CIGMPDecoder m_IGMP;
    // The application decoders behind TCP and UDP, installed in the transport dispatch.
    // The routing protocols: by IP protocol number, and behind TCP or UDP.
    // Every other decoder class, installed at its place.
    CDecoderSet m_Decoders;
    // The TCP and UDP decoders and the application entries behind them.
    CTransportDispatchTable m_Transport;
    CProtocolDecoder* m_Slots[static_cast<int>(DecoderSlot::Count)] = {};

    COXTreeCtrl m_Tree;
    // The view's own lines and its current offset, on the same frame as the decoders.
    CProtocolDecoder m_Lines;
    IWindowHandle* m_HexPane = nullptr;
    BOOL m_HeadersOnly = FALSE;  // for the frame being decoded: the capture's choice, or a frame cut on purpose
    BOOL m_CaptureHeadersOnly = FALSE;
    CEnglishSummaryTexts m_EnglishTexts;
    const IPacketSummaryTexts* m_SummaryTexts = nullptr;
    const CNetworkNames* m_Names = nullptr;
    const CPortDefinitions* m_PortDefinitions = nullptr;
    int64_t m_DeltaTime = 0;
    int64_t m_RelativeTime = 0;
    int m_TopLineIndex = -1;
    HTREEITEM m_FirstVisible = 0;
    HTREEITEM m_SessionNode = 0;  // the PPPoE session node that DecodePPPoESession fills
    std::vector<bool> m_Selected;
};
