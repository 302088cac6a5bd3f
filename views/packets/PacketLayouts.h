#pragma once
// The arrangements of a capture window's packet tab: the packet list pane and the decode pane in a
// two-pane splitter, in five layouts, with the decode pane showing the decoded tree, the hex dump or
// both (three pane modes). The window builds what these rows say; the rules are tested headless.
#include "WinTypes.h"

constexpr int PACKET_LAYOUT_COUNT = 5;
constexpr int PACKET_PANE_MODE_COUNT = 3;

enum PacketPaneMode : int {
    PANE_MODE_DECODED = 0,  // the decode pane is the decoded tree
    PANE_MODE_HEX = 1,      // the decode pane is the hex dump
    PANE_MODE_BOTH = 2,     // the decode pane is a splitter with the tree first and the hex dump second
};

struct PACKET_LAYOUT {
    bool SideBySide;        // the splitter's panes are columns (else rows)
    bool ListFirst;         // the packet list is in the first pane (top row or left column)
    bool DecodeSideBySide;  // pane mode 2: tree and hex dump side by side (else tree above hex)
};

constexpr PACKET_LAYOUT PACKET_LAYOUTS[PACKET_LAYOUT_COUNT] = {
    {false, true, false},   // 1: list above, tree over hex below
    {true, true, false},    // 2: list left, tree over hex right
    {true, false, false},   // 3: tree over hex left, list right
    {false, true, true},    // 4: list above, tree beside hex below
    {false, false, true},   // 5: tree beside hex above, list below
};

// Layout 0 for a number out of range, as the settings' default.
const PACKET_LAYOUT& PacketLayoutOf(int layout);
int ClampPacketLayout(DWORD layout);
int ClampPaneMode(DWORD mode);

// The pane that gets two thirds: the packet list's. splitterLength: the splitter view's height (rows)
// or width (columns). The list pane's new size, computed as length / 3 * 2; -1 when that is below
// 100 pixels and the pane keeps its size.
int PacketListPaneSize(int splitterLength);

// The position of the splitter's sash for the list pane's size: the first pane's size.
int PacketSashPosition(const PACKET_LAYOUT& layout, int splitterLength, int listPaneSize, int sashSize);

// A decode splitter's first pane (the tree): half its length plus one pixel.
constexpr int DecodeSplitterFirstPane(int length)
{
    return length / 2 + 1;
}

// Whether a request rebuilds the panes: always for the first build, otherwise when layout or pane
// mode differ from the window's own (never the program-wide settings, so that a window can take the
// arrangement that another window chose).
constexpr bool LayoutRequestRebuilds(bool firstLayout, int layout, int mode, int windowLayout, int windowMode)
{
    return firstLayout || layout != windowLayout || mode != windowMode;
}

// The layout and pane-mode commands: what a command asks for given the current layout and mode.
struct LAYOUT_REQUEST {
    int Layout;
    int Mode;
};
// False for a command that is neither a layout nor a pane-mode command.
bool LayoutRequestOfCommand(UINT command, int currentLayout, int currentMode, LAYOUT_REQUEST* out);
// Ticked: the command of the current layout and of the current pane mode.
bool IsLayoutCommandChecked(UINT command, int currentLayout, int currentMode);
