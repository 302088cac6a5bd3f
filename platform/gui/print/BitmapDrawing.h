#pragma once
// Drawing bitmaps into device contexts: a bitmap centred in a rectangle or stretched into it, a
// memory device context that owns its bitmap, and bitmap files painted into a rectangle of a page
// (the report pages put picture files on printed and previewed pages this way).
#include <string>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>

// The whole bitmap at its own size at the point.
void DrawBitmapAt(const wxBitmap& bitmap, wxDC& dc, const wxPoint& point);
// Stretched into the rectangle with smooth scaling, or centred in it at its own size.
void DrawBitmap(const wxBitmap& bitmap, wxDC& dc, const wxRect& rect, bool stretch);
// Where DrawBitmap puts a bitmap of that size when it centres it.
wxPoint CentredBitmapPoint(const wxSize& bitmap, const wxRect& rect);

// A memory device context over a bitmap of its own, filled with a colour.
class CMemoryDC : public wxMemoryDC {
public:
    CMemoryDC(int width, int height, wxDC* reference, const wxColour& fill);
    ~CMemoryDC() override;
    // Hands the bitmap over to the caller; the object no longer draws into it.
    wxBitmap ReleaseBitmap();

private:
    wxBitmap m_Bitmap;
};

// A bitmap file to paint into a rectangle of an output.
struct DIB_JOB {
    wxDC* Output = nullptr;
    int Left = 0;
    int Top = 0;
    int Right = 0;   // on return from DIBDrawFile: the width
    int Bottom = 0;  // on return from DIBDrawFile: the height
    std::string FileName;
};

// Paints the file into the job's rectangle; 1 when drawn, 0 when the file could not be read or is
// no bitmap the loader draws.
int DIBDrawFile(DIB_JOB& job);
// Paints the file at its own size at the job's left and top; 1 or 0.
int DIBDrawNaturalSize(DIB_JOB& job);
// The file as a bitmap; an invalid one when it cannot be read.
wxImage LoadDibImage(const std::string& fileName);
