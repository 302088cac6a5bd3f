#pragma once
// Draws a grid cell's text after the picture of an address family. One renderer per picture, shared
// by every cell that shows it (the grid takes a reference per cell).
#include "AddressPicture.h"
#include "PictureCellRenderer.h"

class CAddressPictureRenderer : public CPictureCellRenderer {
public:
    // The one renderer of a picture; the caller takes a reference (IncRef) for each use.
    static CAddressPictureRenderer* Of(ADDRESS_PICTURE picture);

    ADDRESS_PICTURE Picture() const { return m_Picture; }
    wxGridCellRenderer* Clone() const override { return new CAddressPictureRenderer(m_Picture); }

private:
    explicit CAddressPictureRenderer(ADDRESS_PICTURE picture);

    ADDRESS_PICTURE m_Picture;
};
