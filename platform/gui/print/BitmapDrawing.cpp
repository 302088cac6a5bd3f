#include "BitmapDrawing.h"

#include <cstring>

#include <wx/image.h>

#include "DibFile.h"
#include "UserFolders.h"

wxPoint CentredBitmapPoint(const wxSize& bitmap, const wxRect& rect)
{
    return {rect.x + rect.width / 2 - bitmap.x / 2, rect.y + rect.height / 2 - bitmap.y / 2};
}

void DrawBitmapAt(const wxBitmap& bitmap, wxDC& dc, const wxPoint& point)
{
    if (!bitmap.IsOk())
        return;
    wxMemoryDC memory;
    memory.SelectObjectAsSource(bitmap);
    dc.Blit(point, bitmap.GetSize(), &memory, wxPoint(0, 0), wxCOPY);
    memory.SelectObject(wxNullBitmap);
}

void DrawBitmap(const wxBitmap& bitmap, wxDC& dc, const wxRect& rect, bool stretch)
{
    if (!bitmap.IsOk())
        return;
    if (!stretch) {
        DrawBitmapAt(bitmap, dc, CentredBitmapPoint(bitmap.GetSize(), rect));
        return;
    }
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const wxImage scaled = bitmap.ConvertToImage().Scale(rect.width, rect.height, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(scaled), rect.GetPosition());
}

CMemoryDC::CMemoryDC(int width, int height, wxDC* reference, const wxColour& fill) : wxMemoryDC(reference)
{
    m_Bitmap.Create(std::max(width, 1), std::max(height, 1));
    SelectObject(m_Bitmap);
    SetBackground(wxBrush(fill));
    Clear();
}

CMemoryDC::~CMemoryDC()
{
    SelectObject(wxNullBitmap);
}

wxBitmap CMemoryDC::ReleaseBitmap()
{
    SelectObject(wxNullBitmap);
    wxBitmap bitmap = m_Bitmap;
    m_Bitmap = wxNullBitmap;
    return bitmap;
}

wxImage LoadDibImage(const std::string& fileName)
{
    std::vector<unsigned char> bytes;
    // A bitmap of the largest size the loader takes, with room for its headers and table.
    if (!ReadWholeFile(fileName, &bytes, 64u << 20))
        return wxImage();
    DIB_FILE dib;
    DIB_PIXELS pixels;
    if (!LoadDibFile(bytes, &dib) || !DecodeDibPixels(dib, &pixels))
        return wxImage();
    wxImage image(pixels.Width, pixels.Height, false);
    std::memcpy(image.GetData(), pixels.Rgb.data(), pixels.Rgb.size());
    return image;
}

int DIBDrawFile(DIB_JOB& job)
{
    const wxImage image = LoadDibImage(job.FileName);
    if (!image.IsOk() || job.Output == nullptr)
        return 0;
    job.Right -= job.Left;
    job.Bottom -= job.Top;
    if (job.Right > 0 && job.Bottom > 0)
        job.Output->DrawBitmap(wxBitmap(image.Scale(job.Right, job.Bottom, wxIMAGE_QUALITY_HIGH)), job.Left, job.Top);
    return 1;
}

int DIBDrawNaturalSize(DIB_JOB& job)
{
    const wxImage image = LoadDibImage(job.FileName);
    if (!image.IsOk() || job.Output == nullptr)
        return 0;
    job.Output->DrawBitmap(wxBitmap(image), job.Left, job.Top);
    return 1;
}
