#pragma once
// The application's own commands of the View, Tools and Help menus: the display switches and sort
// intervals (settings of the user's, applied at once), Sort Now, Use English Formatting, the
// protocol definitions editor, the help pages and the About box.
class CMainFrame;
class wxUpdateUIEvent;

void BindAppCommands(CMainFrame* frame);
// Enables and marks those commands; false for any other command.
bool UpdateAppCommand(CMainFrame* frame, wxUpdateUIEvent& event);
