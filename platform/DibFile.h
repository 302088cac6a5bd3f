#pragma once
// Windows bitmap files (".BMP"), read without a window: with or without the 14-byte file header,
// with an information header or an old core header, uncompressed 1, 4, 8, 16, 24 and 32 bits per
// pixel. Every size the file states is checked against the bytes it holds: a colour table or
// pixel rows that the file does not hold are never read (missing rows stay black), and pictures
// of absurd sizes are refused.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The information header as the loader fills it in (core headers are converted to it).
struct DIB_HEADER {
    uint32_t Size = 40;
    int32_t Width = 0;
    int32_t Height = 0;  // negative: rows from the top
    uint16_t Planes = 1;
    uint16_t BitCount = 0;
    uint32_t Compression = 0;
    uint32_t SizeImage = 0;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;
    uint32_t ClrImportant = 0;
};

struct DIB_COLOUR {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
};

// The largest picture the loader takes: 16384 x 16384 pixels.
constexpr int64_t DIB_MAX_PIXELS = int64_t{16384} * 16384;

// Entries of the colour table: the colours-used field when set (at most 256), else 2, 16 or 256 for
// 1, 4 and 8 bits, none for more.
uint32_t DIBColourCount(const DIB_HEADER& header, bool coreHeader = false);
// Bytes of the colour table in the file: entries x 3 for a core header, x 4 otherwise.
size_t DIBColourTableSize(const DIB_HEADER& header, bool coreHeader = false);
// Bytes of one row of pixels, rounded up to 4.
uint64_t DIBRowBytes(const DIB_HEADER& header);

struct DIB_FILE {
    DIB_HEADER Header;           // image size and colours used filled in
    std::vector<DIB_COLOUR> Colours;
    std::vector<uint8_t> Bits;   // Header.SizeImage bytes; what the file lacks is zero
    bool BitsComplete = false;   // the file held every byte of the pixels
};

// Reads the headers, the colour table and the pixels; false (with the reason) for a file that is
// no bitmap this loader draws.
bool LoadDibFile(std::span<const uint8_t> file, DIB_FILE* out, std::string* reason = nullptr);

// The picture as rows of red, green and blue bytes from the top, width x height x 3.
struct DIB_PIXELS {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
};
bool DecodeDibPixels(const DIB_FILE& dib, DIB_PIXELS* out);
