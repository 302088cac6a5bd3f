#pragma once
// The program's own small pictures, drawn here once and kept: the address family pictures the lists
// draw beside an address or a protocol, and the dashboard's side banner and button pictures. They
// are drawn on a transparent ground so that they sit on any theme's colours.
#include <wx/bitmap.h>
#include <wx/colour.h>

#include <functional>

#include "AddressPicture.h"
#include "WinTypes.h"

class wxGraphicsContext;

constexpr int PROGRAM_PICTURE_SIZE = 16;

// The way every one of them is drawn, for the program's pictures kept elsewhere: paint onto a
// transparent width x height image, antialiased; a pen of a colour and width; one stroked line.
wxBitmap PaintProgramPicture(int width, int height, const std::function<void(wxGraphicsContext&)>& paint);
void StrokeWith(wxGraphicsContext& gc, const wxColour& colour, double width = 1.0);
void StrokeLine(wxGraphicsContext& gc, double x1, double y1, double x2, double y2);

// 16 x 16: a globe with a cable (the IP family), a red letter N (IPX), three linked nodes over an
// open hand (NetBIOS), a grey two-tone face (AppleTalk), a network card (any other address).
const wxBitmap& AddressPictureBitmap(ADDRESS_PICTURE picture);

// The dashboard's banner down its left side, height pixels tall: a dark strip with a small dial at
// its top and "Dashboard" written upwards under it.
wxBitmap DashboardBannerBitmap(int height);
// 16 x 16: the dashboard's "Settings" button (a slider panel) and "Hide" button (a pane folding down).
const wxBitmap& DashboardSettingsBitmap();
const wxBitmap& DashboardHideBitmap();

// 16 x 16: saving a view as HTML (a page under a blue title band, orange angle brackets on it) and
// as XML (a page holding a green tree of elements).
const wxBitmap& SaveAsHtmlBitmap();
const wxBitmap& SaveAsXmlBitmap();
// The program's own picture of a command where it draws one (the two above), else wxNullBitmap: the
// theme's pictures for these are pale outlines that read as greyed out.
wxBitmap OwnCommandPicture(UINT command);
// A view toolbar button's picture at 16 x 16: the program's own where it draws one, else the theme's
// picture artId.
wxBitmap ToolPicture(UINT command, const char* artId);
