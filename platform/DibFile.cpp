#include "DibFile.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t U16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t U32(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

bool Fail(std::string* reason, const char* text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

}  // namespace

uint32_t DIBColourCount(const DIB_HEADER& header, bool coreHeader)
{
    if (!coreHeader && (header.ClrUsed & 0xFFFF) != 0)
        return std::min<uint32_t>(header.ClrUsed & 0xFFFF, 256);
    switch (header.BitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

size_t DIBColourTableSize(const DIB_HEADER& header, bool coreHeader)
{
    return static_cast<size_t>(DIBColourCount(header, coreHeader)) * (coreHeader ? 3 : 4);
}

uint64_t DIBRowBytes(const DIB_HEADER& header)
{
    const uint64_t width = static_cast<uint64_t>(std::max<int64_t>(header.Width, 0));
    return (header.BitCount * width + 31) / 32 * 4;
}

bool LoadDibFile(std::span<const uint8_t> file, DIB_FILE* out, std::string* reason)
{
    *out = DIB_FILE{};
    size_t at = 0;
    size_t bitsOffset = 0;
    bool fileHeader = false;
    if (file.size() >= 14 && U16(file, 0) == 0x4D42) {
        fileHeader = true;
        bitsOffset = U32(file, 10);
        at = 14;
    }
    if (file.size() < at + 12)
        return Fail(reason, "the header is cut short");
    const uint32_t size = U32(file, at);
    DIB_HEADER& header = out->Header;
    bool core = false;
    if (size == 12) {
        core = true;
        header.Width = U16(file, at + 4);
        header.Height = U16(file, at + 6);
        header.Planes = U16(file, at + 8);
        header.BitCount = U16(file, at + 10);
    } else if (size == 40) {
        if (file.size() < at + 40)
            return Fail(reason, "the header is cut short");
        header.Width = static_cast<int32_t>(U32(file, at + 4));
        header.Height = static_cast<int32_t>(U32(file, at + 8));
        header.Planes = U16(file, at + 12);
        header.BitCount = U16(file, at + 14);
        header.Compression = U32(file, at + 16);
        header.SizeImage = U32(file, at + 20);
        header.XPelsPerMeter = static_cast<int32_t>(U32(file, at + 24));
        header.YPelsPerMeter = static_cast<int32_t>(U32(file, at + 28));
        header.ClrUsed = U32(file, at + 32);
        header.ClrImportant = U32(file, at + 36);
    } else {
        return Fail(reason, "the header size is unknown");
    }
    const uint16_t bits = header.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(reason, "the number of bits per pixel is not supported");
    if (header.Compression != 0)
        return Fail(reason, "compressed bitmaps are not supported");
    const int64_t width = header.Width;
    const int64_t height = header.Height < 0 ? -static_cast<int64_t>(header.Height) : header.Height;
    if (width <= 0 || height <= 0 || width * height > DIB_MAX_PIXELS)
        return Fail(reason, "the picture's size is out of range");

    const uint32_t colours = DIBColourCount(header, core);
    const size_t tableAt = at + size;
    const size_t tableBytes = DIBColourTableSize(header, core);
    if (file.size() < tableAt || file.size() - tableAt < tableBytes)
        return Fail(reason, "the colour table is cut short");
    out->Colours.resize(colours);
    for (uint32_t i = 0; i < colours; ++i) {
        const size_t entry = tableAt + i * (core ? 3 : 4);
        out->Colours[i] = {file[entry], file[entry + 1], file[entry + 2], 0};
    }
    header.Size = 40;
    header.ClrUsed = colours;
    // The image size is always computed: the file's own may be larger than what it holds.
    const uint64_t image = DIBRowBytes(header) * static_cast<uint64_t>(height);
    header.SizeImage = static_cast<uint32_t>(image);
    const size_t pixelsAt = fileHeader && bitsOffset != 0 ? bitsOffset : tableAt + tableBytes;
    out->Bits.assign(static_cast<size_t>(image), 0);
    if (pixelsAt < file.size()) {
        const size_t available = std::min<size_t>(file.size() - pixelsAt, static_cast<size_t>(image));
        std::memcpy(out->Bits.data(), file.data() + pixelsAt, available);
        out->BitsComplete = available == image;
    }
    return true;
}

bool DecodeDibPixels(const DIB_FILE& dib, DIB_PIXELS* out)
{
    const DIB_HEADER& header = dib.Header;
    const int width = header.Width;
    const bool topDown = header.Height < 0;
    const int height = topDown ? -header.Height : header.Height;
    const uint64_t row = DIBRowBytes(header);
    if (width <= 0 || height <= 0 || dib.Bits.size() < row * static_cast<uint64_t>(height))
        return false;
    out->Width = width;
    out->Height = height;
    out->Rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    const auto colour = [&dib](uint32_t index) {
        return index < dib.Colours.size() ? dib.Colours[index] : DIB_COLOUR{};
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = dib.Bits.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * row;
        uint8_t* target = out->Rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, target += 3) {
            DIB_COLOUR c;
            switch (header.BitCount) {
            case 1: c = colour((source[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: c = colour((source[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F); break;
            case 8: c = colour(source[x]); break;
            case 16: {
                const unsigned value = source[2 * x] | (source[2 * x + 1] << 8);
                c = {static_cast<uint8_t>((value & 0x1F) << 3), static_cast<uint8_t>(((value >> 5) & 0x1F) << 3),
                     static_cast<uint8_t>(((value >> 10) & 0x1F) << 3), 0};
                break;
            }
            case 24: c = {source[3 * x], source[3 * x + 1], source[3 * x + 2], 0}; break;
            default: c = {source[4 * x], source[4 * x + 1], source[4 * x + 2], 0}; break;
            }
            target[0] = c.Red;
            target[1] = c.Green;
            target[2] = c.Blue;
        }
    }
    return true;
}
