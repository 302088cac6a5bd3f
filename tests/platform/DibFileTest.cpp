// Bitmap files as the report pages load them: headers with and without the file header, core
// headers, colour tables and rows, and files whose stated sizes their bytes do not hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DibFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An information header (40 bytes).
Bytes InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t sizeImage = 0, uint32_t clrUsed = 0)
{
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);
    Put32(b, sizeImage);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, clrUsed);
    Put32(b, 0);
    return b;
}

// A file header pointing past the headers and table.
Bytes WithFileHeader(const Bytes& rest, uint32_t bitsOffset)
{
    Bytes b = {'B', 'M'};
    Put32(b, static_cast<uint32_t>(14 + rest.size()));
    Put32(b, 0);
    Put32(b, bitsOffset);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

TEST(DibFile, TwentyFourBitsWithoutFileHeaderAndPaddedRows)
{
    Bytes file = InfoHeader(3, 2, 24);
    // Bottom row blue, green, red; top row white; each row padded from 9 to 12 bytes.
    const Bytes rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    file.insert(file.end(), rows.begin(), rows.end());
    DIB_FILE dib;
    ASSERT_TRUE(LoadDibFile(file, &dib));
    EXPECT_EQ(dib.Header.SizeImage, 24u) << "a 3-pixel row takes 12 bytes";
    EXPECT_TRUE(dib.Colours.empty());
    EXPECT_TRUE(dib.BitsComplete);
    DIB_PIXELS pixels;
    ASSERT_TRUE(DecodeDibPixels(dib, &pixels));
    EXPECT_EQ(pixels.Rgb[0], 255) << "the top row comes first";
    const Bytes bottom(pixels.Rgb.begin() + 9, pixels.Rgb.end());
    EXPECT_EQ(bottom, (Bytes{0, 0, 255, 0, 255, 0, 255, 0, 0}));
}

TEST(DibFile, CoreHeaderColourTableExpandsToFourBytes)
{
    Bytes core;
    Put32(core, 12);
    Put16(core, 2);
    Put16(core, 1);
    Put16(core, 1);
    Put16(core, 8);
    for (int i = 0; i < 256; ++i)
        core.insert(core.end(), {static_cast<uint8_t>(i), 1, 2});
    core.insert(core.end(), {7, 9, 0, 0});
    DIB_FILE dib;
    ASSERT_TRUE(LoadDibFile(WithFileHeader(core, 14 + 12 + 768), &dib));
    ASSERT_EQ(dib.Colours.size(), 256u);
    EXPECT_EQ(dib.Colours[9].Blue, 9);
    EXPECT_EQ(dib.Colours[9].Red, 2);
    EXPECT_EQ(dib.Colours[9].Reserved, 0);
    EXPECT_EQ(dib.Header.Size, 40u);
    EXPECT_EQ(dib.Header.ClrUsed, 256u);
    DIB_PIXELS pixels;
    ASSERT_TRUE(DecodeDibPixels(dib, &pixels));
    EXPECT_EQ(pixels.Rgb, (Bytes{2, 1, 7, 2, 1, 9}));
}

TEST(DibFile, SizesTheDataCannotHold)
{
    struct Case {
        const char* Label;
        Bytes File;
        bool Loads;
    };
    Bytes shortHeader = InfoHeader(1, 1, 24);
    shortHeader.resize(30);
    Bytes shortTable = InfoHeader(1, 1, 8, 0, 200);
    shortTable.resize(shortTable.size() + 100);
    const Case cases[] = {
        {"empty", {}, false},
        {"header cut short", shortHeader, false},
        {"unknown header size", [] { Bytes b = InfoHeader(1, 1, 24); b[0] = 64; return b; }(), false},
        {"huge width", InfoHeader(1 << 30, 1 << 20, 24), false},
        {"negative width", InfoHeader(-4, 4, 24), false},
        {"zero height", InfoHeader(4, 0, 24), false},
        {"seven bits", InfoHeader(4, 4, 7), false},
        {"colour table cut short", shortTable, false},
        // The file claims far more image bytes than it holds: the pixels it lacks stay black.
        {"pixels cut short", InfoHeader(100, 100, 24, 0xFFFFFFF0u), true},
    };
    for (const Case& c : cases) {
        DIB_FILE dib;
        std::string reason;
        EXPECT_EQ(LoadDibFile(c.File, &dib, &reason), c.Loads) << c.Label << ": " << reason;
        if (c.Loads) {
            EXPECT_FALSE(dib.BitsComplete) << c.Label;
            EXPECT_EQ(dib.Header.SizeImage, 300u * 100u) << "computed, not taken from the file";
            DIB_PIXELS pixels;
            EXPECT_TRUE(DecodeDibPixels(dib, &pixels));
        }
    }
    // Every cut of a valid file either loads or is refused, and never reads past it.
    Bytes whole = WithFileHeader(InfoHeader(5, 3, 4, 0, 16), 14 + 40 + 64);
    whole.resize(whole.size() + 64 + 12, 0x5A);
    for (size_t length = 0; length <= whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
        DIB_FILE dib;
        if (LoadDibFile(cut, &dib)) {
            DIB_PIXELS pixels;
            EXPECT_TRUE(DecodeDibPixels(dib, &pixels)) << length;
        }
    }
    DIB_HEADER header;
    header.BitCount = 4;
    EXPECT_EQ(DIBColourCount(header), 16u);
    header.ClrUsed = 0x10005;
    EXPECT_EQ(DIBColourCount(header), 5u) << "the low 16 bits of the colours used";
    EXPECT_EQ(DIBColourTableSize(header, true), 48u) << "a core header counts by its bits";
}

}  // namespace
