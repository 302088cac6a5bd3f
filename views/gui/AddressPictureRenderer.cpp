#include "AddressPictureRenderer.h"

#include <array>

#include "ProgramPictures.h"

CAddressPictureRenderer::CAddressPictureRenderer(ADDRESS_PICTURE picture)
    : CPictureCellRenderer(AddressPictureBitmap(picture)), m_Picture(picture)
{
}

CAddressPictureRenderer* CAddressPictureRenderer::Of(ADDRESS_PICTURE picture)
{
    // Kept for the program's life: the grids hold references of their own.
    static std::array<CAddressPictureRenderer*, ADDRESS_PICTURE_COUNT> renderers{};
    const auto index = static_cast<size_t>(picture) < renderers.size() ? static_cast<size_t>(picture) : 0;
    if (renderers[index] == nullptr)
        renderers[index] = new CAddressPictureRenderer(static_cast<ADDRESS_PICTURE>(index));
    return renderers[index];
}
