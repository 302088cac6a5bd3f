#pragma once
// The save dialogs of the views' export commands: for each command, the default extension and the
// filter its file dialog offers. One table for every view that exports (lists, summaries, counter
// grids, History, Diagnosis, the packet list, charts).
#include "WinTypes.h"

struct VIEW_SAVE_DIALOG {
    UINT Command;
    const char* DefaultExtension;  // without the dot
    const char* Filter;            // "description|pattern|...||"
};

// The dialog of an export command (tab-delimited text, HTML, XML, a chart's picture, the selected
// frames as a capture file); null for any other command.
const VIEW_SAVE_DIALOG* FindViewSaveDialog(UINT command);
