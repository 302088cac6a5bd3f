#pragma once
// The packet list's commands that act on its rows as a list: selecting, moving among the
// selected rows, saving the selected frames and exporting the list, and the panes commands. The
// packet view owns one and hands it the commands it does not run itself.
#include <string>

#include "WinTypes.h"

class CPacketListGrid;
class CCaptureDocument;
class CViewEx;

class CPacketListRowCommands {
public:
    CPacketListRowCommands(CViewEx* view, CPacketListGrid* grid, CCaptureDocument* document);
    // Runs command (selection, moves among the selected rows, saving and exports); the packet
    // view's command table has allowed it.
    void Run(UINT command);

    // The selected rows' frames in the system's own capture format; false with the message.
    bool SaveSelected(const std::string& path, std::string* message);

private:
    void MoveSelected(int move);
    void Export(UINT command);

    CViewEx* m_View;
    CPacketListGrid* m_Grid;
    CCaptureDocument* m_Document;
};
