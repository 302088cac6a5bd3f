#include "PacketPaneCommandRules.h"

#include "CommandIds.h"
#include "PacketLayouts.h"

namespace {

// The move rules of a pane whose state holds PACKET_MOVES.
template <class State>
bool MoveFirst(const State& s)
{
    return s.Moves.First;
}
template <class State>
bool MoveLast(const State& s)
{
    return s.Moves.Last;
}
template <class State>
bool MoveNext(const State& s)
{
    return s.Moves.Next;
}
template <class State>
bool MovePrevious(const State& s)
{
    return s.Moves.Previous;
}

const COMMAND_RULE<DECODED_PANE_STATE> kDecodedRules[] = {
    {ID_EDIT_COPY, [](const DECODED_PANE_STATE& s) { return s.HasSelection; }},
    {ID_EDIT_SELECT_ALL, Always<DECODED_PANE_STATE>},
    {ID_EXPAND_ALL, Always<DECODED_PANE_STATE>},
    {ID_COLLAPSE_ALL, Always<DECODED_PANE_STATE>},
    // An empty pane has no page to print.
    {ID_FILE_PRINT, [](const DECODED_PANE_STATE& s) { return s.HasLines; }},
    {ID_FILE_PRINT_PREVIEW, [](const DECODED_PANE_STATE& s) { return s.HasLines; }},
    {ID_MAXIMIZE_PANE, Always<DECODED_PANE_STATE>},
    {ID_RESTORE_PANES, Always<DECODED_PANE_STATE>},
    {ID_MOVE_FIRST, MoveFirst<DECODED_PANE_STATE>},
    {ID_MOVE_LAST, MoveLast<DECODED_PANE_STATE>},
    {ID_MOVE_NEXT, MoveNext<DECODED_PANE_STATE>},
    {ID_MOVE_PREVIOUS, MovePrevious<DECODED_PANE_STATE>},
    // Going somewhere else needs a second frame.
    {ID_GO_TO_PACKET, [](const DECODED_PANE_STATE& s) { return s.HeldPackets > 1; }},
};

bool InSplitter(const HEX_PANE_STATE& s)
{
    return s.InSplitter;
}

const COMMAND_RULE<HEX_PANE_STATE> kHexRules[] = {
    {ID_EDIT_COPY, [](const HEX_PANE_STATE& s) { return s.HasBytes; }},
    {ID_MAXIMIZE_PANE, InSplitter},
    {ID_RESTORE_PANES, InSplitter},
    {ID_MOVE_FIRST, MoveFirst<HEX_PANE_STATE>},
    {ID_MOVE_LAST, MoveLast<HEX_PANE_STATE>},
    {ID_MOVE_NEXT, MoveNext<HEX_PANE_STATE>},
    {ID_MOVE_PREVIOUS, MovePrevious<HEX_PANE_STATE>},
    {ID_GO_TO_PACKET, [](const HEX_PANE_STATE& s) { return s.HasDocument; }},
};

template <UINT Command>
bool IsCurrentShape(const PACKET_WINDOW_STATE& s)
{
    return IsLayoutCommandChecked(Command, s.Layout, s.Mode);
}

template <UINT Command>
constexpr COMMAND_RULE<PACKET_WINDOW_STATE> Shape()
{
    return {Command, Always<PACKET_WINDOW_STATE>, IsCurrentShape<Command>};
}

const COMMAND_RULE<PACKET_WINDOW_STATE> kWindowRules[] = {
    Shape<ID_PACKET_LAYOUT_1>(),     Shape<ID_PACKET_LAYOUT_2>(), Shape<ID_PACKET_LAYOUT_3>(),
    Shape<ID_PACKET_LAYOUT_4>(),     Shape<ID_PACKET_LAYOUT_5>(), Shape<ID_DECODED_PACKET_VIEW>(),
    Shape<ID_HEX_PACKET_VIEW>(),     Shape<ID_BOTH_PACKET_VIEWS>(),
    // The toolbar's drop-down buttons that offer the two groups above; the main frame opens them.
    {ID_PACKET_LAYOUTS, Always<PACKET_WINDOW_STATE>},
    {ID_PACKET_VIEWS, Always<PACKET_WINDOW_STATE>},
};

}  // namespace

std::span<const COMMAND_RULE<DECODED_PANE_STATE>> DecodedPaneCommandRules()
{
    return kDecodedRules;
}

std::span<const COMMAND_RULE<HEX_PANE_STATE>> HexPaneCommandRules()
{
    return kHexRules;
}

std::span<const COMMAND_RULE<PACKET_WINDOW_STATE>> PacketWindowCommandRules()
{
    return kWindowRules;
}
