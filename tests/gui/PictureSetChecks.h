#pragma once
// The checks every set of the program's own row pictures must pass: each 16 x 16, something drawn
// (more than minOpaque opaque pixels) on a ground that lets the row show through, no two alike.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstring>
#include <functional>
#include <vector>

inline void ExpectDistinctRowPictures(int count, const std::function<const wxBitmap&(int)>& pictureOf, int minOpaque)
{
    std::vector<wxImage> images;
    for (int picture = 0; picture < count; ++picture) {
        const wxBitmap& bitmap = pictureOf(picture);
        ASSERT_TRUE(bitmap.IsOk()) << picture;
        EXPECT_EQ(bitmap.GetSize(), wxSize(16, 16)) << picture;
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_TRUE(image.HasAlpha()) << picture;
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += image.GetAlpha(x, y) > 128 ? 1 : 0;
        EXPECT_GT(opaque, minOpaque) << picture;  // something is drawn
        EXPECT_LT(opaque, 256) << picture;        // on a ground that lets the row show through
        for (const wxImage& other : images)
            EXPECT_NE(std::memcmp(other.GetData(), image.GetData(), static_cast<size_t>(16 * 16 * 3)), 0) << picture;
        images.push_back(image);
    }
}
