#pragma once
// The pictures that start the History tab's messages, 16 x 16, one per family of applications,
// drawn here once and kept on a transparent ground.
#include <wx/bitmap.h>

#include "HistoryRows.h"

class CPictureCellRenderer;

// A cogwheel (general), two speech bubbles (chat), a game pad (games), a folder with arrows up and
// down (file transfer), a browser window (web), an envelope (mail), a newspaper (news), two screens
// joined by an arrow (remote control), a loudspeaker (media), a console with its prompt (terminal).
const wxBitmap& HistoryPictureBitmap(HISTORY_PICTURE picture);
// The one renderer of a picture's messages; the caller takes a reference (IncRef) for each use.
CPictureCellRenderer* HistoryPictureRenderer(HISTORY_PICTURE picture);
