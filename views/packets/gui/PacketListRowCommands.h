#pragma once
// The packet list's commands that act on its rows as a list: selecting, moving among the
// selected rows, saving the selected frames and exporting the list, the panes commands, and the
// context menu that a right click on the grid opens. The packet view owns one and hands it the
// commands it does not run itself.
#include <functional>
#include <string>

#include <wx/window.h>

#include "ContextMenu.h"
#include "WinTypes.h"

class CPacketListGrid;
class CCaptureDocument;

class CPacketListRowCommands {
public:
    // The view's own rule for any command of the list (true when the command is the view's).
    using StateQuery = std::function<bool(UINT command, bool* enabled, bool* checked)>;
    using Runner = std::function<bool(UINT command)>;

    CPacketListRowCommands(wxWindow* view, CPacketListGrid* grid, CCaptureDocument* document);
    // How the context menu learns the states of the view's commands and runs the chosen one.
    void SetViewCommands(StateQuery state, Runner run);

    bool GetCommandState(UINT command, bool* enabled, bool* checked);
    bool RunCommand(UINT command);

    // The context menu for the current row, with the states the main menu shows.
    CContextMenu BuildContextMenu();
    // The selected rows' frames in the system's own capture format; false with the message.
    bool SaveSelected(const std::string& path, std::string* message);

private:
    void OnContextMenu();
    void MoveSelected(int move);
    void Export(UINT command);

    wxWindow* m_View;
    CPacketListGrid* m_Grid;
    CCaptureDocument* m_Document;
    StateQuery m_ViewState;
    Runner m_ViewRun;
};
